/*
 * Puts a finished byte buffer on disk so that the target name shows either its old content or the
 * complete new one.
 */
#include "BareCsv.h"

#include <fcntl.h>
#include <unistd.h>

namespace bench {

void dateiSchreiben(const std::string& out, const QString& zielPfad, const QString& ordnerPfad) {
    const std::string ziel = zielPfad.toStdString(), teil = ziel + ".part";
    const int fd = ::open(teil.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int ordner = ::open(ordnerPfad.toStdString().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool ok = fd >= 0 && ordner >= 0 && ::write(fd, out.data(), out.size()) == ssize_t(out.size()) && ::fsync(fd) == 0;
    // The close leads the chain so that it runs even after a failed write, and a failure there
    // still prevents the rename.
    ok = ::close(fd) == 0 && ok && std::rename(teil.c_str(), ziel.c_str()) == 0 && ::fsync(ordner) == 0;
    ::close(ordner);
    if (!ok) {
        std::fprintf(stderr, "export: %s not written\n", ziel.c_str());
        std::exit(1);
    }
}

} // namespace bench
