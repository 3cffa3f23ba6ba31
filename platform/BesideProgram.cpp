/*
 * Resolves a path against the running executable's folder, found through /proc, whatever the
 * working directory.
 */
#include "platform/BesideProgram.h"

namespace vanishio {

Expected<std::filesystem::path> BesideProgram(std::string_view relative) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return Error{"cannot find the program's own file (" + error.message() + ")"};
    // Folds ".." by text alone: /opt/bin with ../lib/m gives /opt/lib/m, whether or not it exists.
    return (program.parent_path() / relative).lexically_normal();
}

}  // namespace vanishio
