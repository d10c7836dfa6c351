// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the program needs of the operating system beyond Qt: the signals
// that ask it to stop, files that only their owner may read, the locale's
// character set, and memory mapped whole. POSIX systems have all four;
// elsewhere the signals are not watched, the modes are the system's own (a
// user's application data folder is private there) and Qt knows the code
// page; Windows maps memory too.

#include <QObject>
#include <QString>

#include <cstddef>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into stop_requested, on the thread that
// made it, once the event loop runs. The handler only writes a byte to a
// socket pair, which a socket notifier reads. A second signal within a
// second of the first is the same request (timeout(1) signals the process,
// then its group); a later one ends the process at once, as the signal
// would have. One watch at a time in a process; its end restores the
// signals' default actions.
class Avrel_stop_signals : public QObject
{
    Q_OBJECT

public:
    explicit Avrel_stop_signals(QObject *parent = nullptr);
    ~Avrel_stop_signals() override;

    // Whether the signals are watched: false on a system without them and
    // while another watch exists.
    bool watching() const { return notifier != nullptr; }

signals:
    // "SIGTERM", "SIGINT" or "SIGHUP".
    void stop_requested(const QString &signal_name);

private:
    void take_signals();

    QSocketNotifier *notifier = nullptr;
};

// Makes the folder (and the folders above it) when missing, then sets its
// mode to 0700. A symbolic link in its place is neither followed nor
// changed. False when no folder is there to use.
bool make_private_folder(const QString &path);
// Sets the mode of a regular file to 0600; anything else (a symbolic link
// included) is left as it is. False when the mode could not be set.
bool make_private_file(const QString &path);
// make_private_file for every regular file right in the folder.
void make_private_files_in(const QString &folder);

// The name of the locale's character set (LC_CTYPE), as nl_langinfo gives
// it ("UTF-8", "KOI8-R", "ANSI_X3.4-1968"); valid until the locale next
// changes. Null where the system names none.
const char *locale_codeset();

// Zeroed memory of the given size, a multiple of 64 KiB, straight from the
// system and aligned to the given power of two, itself a multiple of
// 64 KiB. Its pages take room only once touched; unmap_aligned, given the
// same size and alignment, gives it all back. Throws std::bad_alloc when there is none.
void *map_aligned(std::size_t bytes, std::size_t alignment);
void unmap_aligned(void *memory, std::size_t bytes, std::size_t alignment) noexcept;
