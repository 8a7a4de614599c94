#pragma once

// Files and disks that fight back, for the loader and saver tables: a disk that fills up, a file
// nobody may read, a pipe where a file should be.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HostileFiles {

// While it lives, no file of this process may grow beyond `bytes`: a write past that point fails
// as it does on a full disk, part of the bytes written and then an error. Works for any user.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool active() const { return m_set; }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_set = false;
};

// A real small disk (tmpfs) on the folder while it lives, when this process may mount one.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, const QByteArray &size) : m_folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        const QByteArray options = QByteArray("size=") + size + QByteArray(",mode=0755");
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

    // Takes all the room left with one file, so that the next write finds the disk full.
    void fill() const
    {
        QFile filler(QFile::decodeName(m_folder) + QStringLiteral("/.filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) > 0) { }
        // Whatever is left below a block.
        while (filler.write(block.first(1)) > 0) { }
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// Whether a file of mode 000 stops this process (root reads it all the same).
inline bool unreadableFilesStopUs()
{
    return ::geteuid() != 0;
}

inline bool makePipe(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// The bytes of a regular file; never opens a pipe, which would wait for a writer.
inline QByteArray bytesOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return "<none>";
    if (!S_ISREG(info.st_mode))
        return "<not a file>";
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace HostileFiles
