// Implements writeOutputFile of program/output_file/output_file.h on the page, which has no files:
// an output is a download of the bytes under the name's last part, which the browser keeps under
// a name of its own choosing when one like it is there already. So nothing is ever replaced, and
// every name is free.
#include "program/output_file/output_file.h"

#include "platform/web/page.h"

OutputStatus writeOutputFile(const std::string& path, const uint8_t* data, size_t size,
                             ExistingFile, std::string&) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    page_download(data, static_cast<uint32_t>(size), name.c_str());
    return OutputStatus::ok;
}
