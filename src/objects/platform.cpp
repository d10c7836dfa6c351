// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstring>
#include <new>

#ifdef Q_OS_UNIX

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <langinfo.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int stop_signals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the notifier: [0] the handler's end.
int signal_pair[2] = {-1, -1};
// The first signal's time on the monotonic clock, in ms; 0 before it. The
// handler masks the three signals, so it never runs nested in itself.
volatile std::sig_atomic_t signalled = 0;
long long first_signal_ms = 0;

long long monotonic_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

extern "C" void on_stop_signal(int number)
{
    const int saved_errno = errno;
    const long long now = monotonic_ms();
    if (!signalled) {
        signalled = 1;
        first_signal_ms = now;
        const char byte = static_cast<char>(number);
        // Non-blocking: with the pair full a request is waiting already.
        [[maybe_unused]] const ssize_t written = ::write(signal_pair[0], &byte, 1);
    } else if (now - first_signal_ms > 1000) {
        // Delivered with its default action once the handler returns.
        std::signal(number, SIG_DFL);
        std::raise(number);
    }
    errno = saved_errno;
}

void set_handlers(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int number : stop_signals)
        sigaddset(&action.sa_mask, number);
    // A signal arriving during a blocking call must not make it fail.
    action.sa_flags = SA_RESTART;
    for (int number : stop_signals)
        sigaction(number, &action, nullptr);
}

QString signal_name(int number)
{
    switch (number) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("signal %1").arg(number);
    }
}

// Opens path itself, never what a symbolic link there points to.
int open_no_follow(const QString &path, int flags)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | flags);
}

bool set_mode(int fd, mode_t mode)
{
    struct stat status = {};
    if (fstat(fd, &status) != 0)
        return false;
    return (status.st_mode & 07777) == mode || fchmod(fd, mode) == 0;
}

} // namespace

Avrel_stop_signals::Avrel_stop_signals(QObject *parent) : QObject(parent)
{
    if (signal_pair[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signal_pair) != 0) {
        signal_pair[0] = signal_pair[1] = -1;
        return;
    }
    signalled = 0;
    notifier = new QSocketNotifier(signal_pair[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &Avrel_stop_signals::take_signals);
    set_handlers(on_stop_signal);
}

Avrel_stop_signals::~Avrel_stop_signals()
{
    // After a request the process is ending: the rest of that request (the
    // group's signal from timeout(1)) must not kill it in its last steps.
    if (!notifier || signalled)
        return;
    set_handlers(SIG_DFL);
    ::close(signal_pair[0]);
    ::close(signal_pair[1]);
    signal_pair[0] = signal_pair[1] = -1;
}

void Avrel_stop_signals::take_signals()
{
    char bytes[16];
    const ssize_t count = ::read(signal_pair[1], bytes, sizeof bytes);
    for (ssize_t i = 0; i < count; ++i)
        emit stop_requested(signal_name(bytes[i]));
}

bool make_private_folder(const QString &path)
{
    const QFileInfo folder(path);
    if (!folder.exists() && !folder.isSymLink()) {
        QDir().mkpath(folder.absolutePath());
        ::mkdir(QFile::encodeName(path).constData(), 0700);
    }
    const int fd = open_no_follow(path, O_DIRECTORY);
    if (fd >= 0) {
        set_mode(fd, 0700);
        ::close(fd);
    }
    return QFileInfo(path).isDir();
}

bool make_private_file(const QString &path)
{
    struct stat seen = {};
    if (lstat(QFile::encodeName(path).constData(), &seen) != 0 || !S_ISREG(seen.st_mode))
        return false;
    const int fd = open_no_follow(path, 0);
    if (fd < 0)
        return false;
    // The same file that lstat saw, not one put in its place since.
    struct stat opened = {};
    const bool same = fstat(fd, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino;
    const bool done = same && set_mode(fd, 0600);
    ::close(fd);
    return done;
}

const char *locale_codeset()
{
    return nl_langinfo(CODESET);
}

void *map_aligned(std::size_t bytes, std::size_t alignment)
{
    // With room for the alignment; the parts before and after the aligned
    // span then go back.
    if (bytes > std::size_t(-1) - alignment)
        throw std::bad_alloc();
    const std::size_t mapped = bytes + alignment;
    void *memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t aligned = (start + alignment - 1) & ~std::uintptr_t(alignment - 1);
    if (aligned > start)
        munmap(memory, aligned - start);
    if (aligned + bytes < start + mapped)
        munmap(reinterpret_cast<void *>(aligned + bytes), start + mapped - aligned - bytes);
    return reinterpret_cast<void *>(aligned);
}

void unmap_aligned(void *memory, std::size_t bytes, std::size_t) noexcept
{
    munmap(memory, bytes);
}

#else // no POSIX signals, modes or locale character sets

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

Avrel_stop_signals::Avrel_stop_signals(QObject *parent) : QObject(parent) { }

Avrel_stop_signals::~Avrel_stop_signals() = default;

void Avrel_stop_signals::take_signals() { }

bool make_private_folder(const QString &path)
{
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
}

bool make_private_file(const QString &path)
{
    return QFileInfo(path).isFile();
}

const char *locale_codeset()
{
    return nullptr;
}

#ifdef Q_OS_WIN
void *map_aligned(std::size_t bytes, std::size_t alignment)
{
    if (bytes > std::size_t(-1) - alignment)
        throw std::bad_alloc();
    // An aligned address inside a reserved range with room for the
    // alignment, taken once the range is given back: another thread may
    // take it first, hence the few tries.
    for (int attempt = 0; attempt < 16; ++attempt) {
        void *reserved = VirtualAlloc(nullptr, bytes + alignment, MEM_RESERVE, PAGE_NOACCESS);
        if (!reserved)
            break;
        const std::uintptr_t aligned = (reinterpret_cast<std::uintptr_t>(reserved) + alignment - 1)
            & ~std::uintptr_t(alignment - 1);
        VirtualFree(reserved, 0, MEM_RELEASE);
        void *memory = VirtualAlloc(reinterpret_cast<void *>(aligned), bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (memory)
            return memory;
    }
    throw std::bad_alloc();
}

void unmap_aligned(void *memory, std::size_t, std::size_t) noexcept
{
    VirtualFree(memory, 0, MEM_RELEASE);
}
#else
void *map_aligned(std::size_t bytes, std::size_t alignment)
{
    void *memory = ::operator new(bytes, std::align_val_t(alignment));
    std::memset(memory, 0, bytes);
    return memory;
}

void unmap_aligned(void *memory, std::size_t, std::size_t alignment) noexcept
{
    ::operator delete(memory, std::align_val_t(alignment));
}
#endif

#endif

void make_private_files_in(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        make_private_file(dir.filePath(name));
}
