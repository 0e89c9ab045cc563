/*
 * Turns a list of files into archive bytes, and reads archive bytes back into a list of entries
 * that can be inflated one at a time. Writing appends everything to one growing vector: the
 * header, the entry count, then for each file a name field, the packed size, the original size and
 * the packed data. Reading opens a stream over bytes held in a WalkedArchive, lists the entry
 * headers from it, and later inflates entries through that same stream, so a walk must have
 * succeeded before inflateEntry is called. Failures return false with the reason in *error.
 */
#include "tools/assets/archive_writer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include <zlib.h>

#include "assets/archive.h"
#include "tools/assets/input_file.h"
#include "tools/assets/printable.h"

namespace {

// Header: magic, format version, then zeros up to the entry count (the show skips all of it).
constexpr char archiveMagic[8] = {'D', 'A', 'V', 'I', 'A', 'V', 'F', 'S'};
constexpr uint32_t archiveFormatVersion = 1;

// Shifting fixes the byte order whatever the host's own is: 0x01020304 is appended as 04 03 02 01.
void appendLittleEndian32(std::vector<uint8_t>* bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes->push_back(uint8_t(value >> shift));
    }
}

std::string nameOf(const ArchiveEntry& entry) {
    return std::string(entry.name, strnlen(entry.name, archiveNameSize));
}

}  // namespace

// Entries are appended as the files are read, so after a failure *archive holds a partial archive;
// use it only when the result is true.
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
        // Only the last path component is kept, so "a/x.png" and "b/x.png" collide below, and a
        // path ending in a slash gives an empty name.
        std::string name = std::filesystem::path(path).filename().string();
        if (name.empty() || name.size() >= size_t(archiveNameSize)) {
            *error = "entry name of " + printable(path) + " must be 1 to 127 bytes long";
            return false;
        }
        // emplace leaves an existing element alone, so on a duplicate `earlier` still holds the
        // first file's path for the message.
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
        // Both sizes go into 32-bit fields. Stopping at half their range leaves room for packed
        // data that comes out slightly larger than its input.
        if (contents.size() > UINT32_MAX / 2) {
            *error = printable(path) + " is too large for an archive entry";
            return false;
        }
        // storedSize goes into compress2 as the buffer's capacity and comes back as the packed
        // length; only that many bytes are appended below.
        uLongf storedSize = compressBound(uLong(contents.size()));
        std::vector<uint8_t> stored(storedSize);
        if (compress2(stored.data(), &storedSize, contents.data(), uLong(contents.size()), 9) !=
            Z_OK) {
            *error = "cannot compress " + printable(path);
            return false;
        }
        size_t nameStart = archive->size();
        // The zero fill ends the name and pads its field. The write position is kept as an offset
        // because resize may move the buffer.
        archive->resize(nameStart + archiveNameSize, 0);
        std::memcpy(archive->data() + nameStart, name.data(), name.size());
        appendLittleEndian32(archive, uint32_t(storedSize));
        appendLittleEndian32(archive, uint32_t(contents.size()));
        archive->insert(archive->end(), stored.begin(), stored.begin() + storedSize);
    }
    return true;
}

WalkedArchive::~WalkedArchive() {
    // The stream reads from `bytes` without owning it. This body runs before the members are
    // destroyed, so the stream is closed while its buffer still exists.
    if (file) {
        std::fclose(file);
    }
}

bool walkArchive(const std::string& path, WalkedArchive* archive, std::string* error) {
    return readInputFile(path, &archive->bytes, error) && walkArchiveBytes(path, archive, error);
}

bool walkArchiveBytes(const std::string& path, WalkedArchive* archive, std::string* error) {
    // An empty vector may hold no buffer at all, and fmemopen takes none as a request for one.
    static uint8_t nothing = 0;
    // The stream works directly on the vector's buffer: `bytes` must not be resized or reassigned
    // while `file` is open.
    archive->file = fmemopen(archive->bytes.empty() ? &nothing : archive->bytes.data(),
                             archive->bytes.size(), "rb");
    if (!archive->file) {
        *error = "cannot open " + printable(path) + ": " + std::strerror(errno);
        return false;
    }
    ArchiveWalk walk;
    // The loop ends the same way at the last entry and at a fault; only walk.fault, examined
    // below, tells the two apart.
    if (startArchiveWalk(archive->file, &walk)) {
        while (nextArchiveEntry(&walk)) {
            archive->entries.push_back({nameOf(walk.entry), walk.entry});
        }
    }
    switch (walk.fault) {
        case ArchiveFault::none:
            return true;
        case ArchiveFault::unreadable:
            *error = "cannot be read";
            break;
        case ArchiveFault::endsInHeader:
            *error = "archive ends inside its header";
            break;
        case ArchiveFault::endsInEntryHeader:
            *error =
                "archive ends inside the header of entry " + std::to_string(walk.entriesRead + 1);
            break;
        case ArchiveFault::dataRunsPastTheEnd:
            *error = "data of entry \"" + printable(nameOf(walk.entry)) +
                     "\" runs past the end of the archive";
            break;
    }
    *error = path + ": " + *error;
    return false;
}

bool inflateEntry(const WalkedArchive& archive, const ListedEntry& entry,
                  std::vector<uint8_t>* contents, std::string* error) {
    uint8_t* data = nullptr;
    const ArchiveInflation inflation = inflateArchiveEntry(archive.file, entry.stored, &data);
    // Takes over the buffer at once, so that every return below, or an exception while the
    // messages are built, still frees it.
    const std::unique_ptr<uint8_t, decltype(&std::free)> owned(data, &std::free);
    const std::string named = "entry \"" + printable(entry.name) + "\"";
    const std::string claim =
        named + " claims " + std::to_string(entry.stored.uncompressedSize) + " bytes, ";
    switch (inflation) {
        case ArchiveInflation::inflated:
            contents->assign(data, data + entry.stored.uncompressedSize);
            return true;
        case ArchiveInflation::beyondExpansion:
            *error = claim + "more than its " + std::to_string(entry.stored.compressedSize) +
                     " packed bytes can hold";
            break;
        case ArchiveInflation::beyondLargestEntry:
            *error = claim + "more than the " + std::to_string(archiveLargestEntrySize) +
                     " bytes the show reads of an entry";
            break;
        case ArchiveInflation::noMemory:
            *error = "out of memory";
            break;
        case ArchiveInflation::unreadable:
            *error = named + " cannot be read";
            break;
        case ArchiveInflation::notInflated:
            *error = named + " does not inflate to its stated size";
            break;
    }
    return false;
}
