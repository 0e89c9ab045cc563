// The command line of the Linux program from any bytes: each zero byte ends one argument. The
// parser accepts or gives one reason; accepted values lie in their ranges.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "program/linux/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments = {"davirize"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(char(data[i]));
        }
    }
    arguments.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    argv.push_back(nullptr);

    ProgramOptions options;
    std::string error;
    const bool accepted = parseOptions(int(arguments.size()), argv.data(), &options, &error);
    if (accepted != error.empty() || error.find('\n') != std::string::npos) {
        std::abort();
    }
    if (accepted && (options.width < 1 || options.height < 1 || options.framesPerSecond < 1 ||
                     (!options.recordFile.empty() && !options.framesDir.empty()))) {
        std::abort();
    }
    return 0;
}
