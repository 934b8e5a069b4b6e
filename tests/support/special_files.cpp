/*
 * Plants entries other than regular files at a given path, and supplies names for them and an
 * overlong file name.
 */
#include "tests/support/special_files.h"

#include <sys/stat.h>

#include <stdexcept>

namespace haul::test {

const char* SpecialFileName(SpecialFile kind) {
    switch (kind) {
        case SpecialFile::Fifo:
            return "Fifo";
        case SpecialFile::DeviceLink:
            return "LinkToDevZero";
        case SpecialFile::LinkLoop:
            return "LinkLoop";
        case SpecialFile::Directory:
            return "Directory";
    }
    return "?";
}

void PlantSpecialFile(const std::filesystem::path& path, SpecialFile kind) {
    std::filesystem::create_directories(path.parent_path());
    // Creating a FIFO or link fails if the path exists. Symlinks are removed themselves, not
    // followed, so replanting over a link leaves its target alone.
    std::filesystem::remove_all(path);
    switch (kind) {
        case SpecialFile::Fifo:
            // Unlike the filesystem calls here, mkfifo reports failure by its return value.
            if (::mkfifo(path.c_str(), 0644) != 0)
                throw std::runtime_error("cannot make a FIFO at " + path.string());
            break;
        case SpecialFile::DeviceLink:
            std::filesystem::create_symlink("/dev/zero", path);
            break;
        case SpecialFile::LinkLoop:
            // A relative target resolves from the link's own folder, so the bare name leads back
            // to the link.
            std::filesystem::create_symlink(path.filename(), path);
            break;
        case SpecialFile::Directory:
            std::filesystem::create_directory(path);
            break;
    }
}

std::string OverlongName() {
    return std::string(300, 'n');
}

}  // namespace haul::test
