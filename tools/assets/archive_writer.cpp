/*
 * Packs files into one archive in memory and lists the entries of such an archive. After a
 * zero-padded header and an entry count, each entry is a fixed-width name, its compressed and
 * uncompressed sizes, and its zlib data. There is no index, so walkArchive finds an entry by
 * stepping over the ones before it, and both functions must agree on the layout exactly. On
 * failure they return false with a message, and the output may hold the part done so far.
 */
#include "tools/assets/archive_writer.h"

#include <cstring>
#include <filesystem>
#include <map>

#include <zlib.h>

#include "assets/archive.h"
#include "tools/assets/input_file.h"
#include "tools/assets/printable.h"

namespace {

// Header: magic, format version, then zeros up to the entry count (the show skips all of it).
constexpr char archiveMagic[8] = {'D', 'A', 'V', 'I', 'A', 'V', 'F', 'S'};
constexpr uint32_t archiveFormatVersion = 1;

// Writes byte by byte, lowest first, so the result doesn't depend on the machine's byte order: 1
// becomes 01 00 00 00.
void appendLittleEndian32(std::vector<uint8_t>* bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes->push_back(uint8_t(value >> shift));
    }
}

// The caller must have checked that four bytes remain at offset. Each byte is widened to unsigned
// before its shift, so a top byte of 0x80 or more doesn't overflow a signed int.
uint32_t littleEndian32At(const std::vector<uint8_t>& bytes, size_t offset) {
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
           uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
}

}  // namespace

bool buildArchive(const std::vector<std::string>& files, std::vector<uint8_t>* archive,
                  std::string* error) {
    archive->assign(std::begin(archiveMagic), std::end(archiveMagic));
    appendLittleEndian32(archive, archiveFormatVersion);
    archive->resize(archiveHeaderSize, 0);
    appendLittleEndian32(archive, uint32_t(files.size()));
    // The show takes the first entry of a name and never reaches a second: two files of one
    // name are a mistake, not an archive.
    std::map<std::string, std::string> pathOfName;
    for (const std::string& path : files) {
        std::string name = std::filesystem::path(path).filename().string();
        // The strict limit leaves at least one zero after the longest name. A path ending in a
        // slash has an empty file name and is refused here too.
        if (name.empty() || name.size() >= size_t(archiveNameSize)) {
            *error = "entry name of " + printable(path) + " must be 1 to 127 bytes long";
            return false;
        }
        // Folders are dropped from the name, so a/x.png and b/x.png collide. A refused emplace
        // leaves the first path in the map, ready for the message.
        auto [earlier, isNew] = pathOfName.emplace(name, path);
        if (!isNew) {
            *error = printable(earlier->second) + " and " + printable(path) +
                     " would both be entry \"" + printable(name) + "\"";
            return false;
        }
        std::vector<uint8_t> contents;
        if (!readInputFile(path, &contents, error)) {
            return false;
        }
        // Half the range keeps the size within a signed 32-bit value and leaves room for data that
        // grows slightly when compressed.
        if (contents.size() > UINT32_MAX / 2) {
            *error = printable(path) + " is too large for an archive entry";
            return false;
        }
        // Goes into compress2 as the buffer's capacity and comes back as the length really used;
        // the buffer keeps its full size, so only that first part is appended below.
        uLongf storedSize = compressBound(uLong(contents.size()));
        std::vector<uint8_t> stored(storedSize);
        if (compress2(stored.data(), &storedSize, contents.data(), uLong(contents.size()), 9) !=
            Z_OK) {
            *error = "cannot compress " + printable(path);
            return false;
        }
        size_t nameStart = archive->size();
        // The zero fill pads the name field. The position is kept as an offset because resizing
        // may move the bytes.
        archive->resize(nameStart + archiveNameSize, 0);
        std::memcpy(archive->data() + nameStart, name.data(), name.size());
        appendLittleEndian32(archive, uint32_t(storedSize));
        appendLittleEndian32(archive, uint32_t(contents.size()));
        archive->insert(archive->end(), stored.begin(), stored.begin() + storedSize);
    }
    return true;
}

bool walkArchive(const std::vector<uint8_t>& archive, std::vector<ListedEntry>* entries,
                 std::string* error) {
    entries->clear();
    size_t offset = archiveHeaderSize;
    if (archive.size() < offset + 4) {
        *error = "archive ends inside its header";
        return false;
    }
    int32_t entryCount = int32_t(littleEndian32At(archive, offset));
    offset += 4;
    for (int32_t i = 0; i < entryCount; ++i) {
        // The offset never passes the archive's end, so this subtraction can't wrap, whereas
        // adding a size read from the archive to the offset might.
        if (archive.size() - offset < size_t(archiveEntryHeaderSize)) {
            *error = "archive ends inside the header of entry " + std::to_string(i + 1);
            return false;
        }
        ListedEntry entry;
        const char* nameField = reinterpret_cast<const char*>(archive.data() + offset);
        // Stops at the first zero or at the end of the field, so a name filling the whole field
        // isn't read past it.
        entry.name.assign(nameField, strnlen(nameField, archiveNameSize));
        entry.compressedSize = littleEndian32At(archive, offset + archiveNameSize);
        entry.uncompressedSize = littleEndian32At(archive, offset + archiveNameSize + 4);
        // This constant has to equal the name field plus the two 4-byte sizes that buildArchive
        // writes.
        offset += archiveEntryHeaderSize;
        entry.dataOffset = long(offset);
        if (archive.size() - offset < entry.compressedSize) {
            *error =
                "data of entry \"" + printable(entry.name) + "\" runs past the end of the archive";
            return false;
        }
        offset += entry.compressedSize;
        entries->push_back(entry);
    }
    return true;
}
