// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcs_settings.h"

#include "avrel_config.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QVector>

#include <algorithm>

#include <functional>

namespace {

// Turns the environment and a list of INI files into one settings record, each setting falling
// back on its own. The files are read first and reduced to the known keys they hold; then each
// setting looks for its first acceptable value in the variable, in the files in list order, and
// last in the build-time default. A check answers with a text that is empty for a good value, and
// any other text becomes a refusal line. All refusals go to one shared list, so complaints about
// files stand before those about values. Nothing is printed here.
struct Setting_key
{
    const char *variable;
    // Group and name joined by '/', the form QSettings gives: tcs/host is the line host= under
    // [tcs].
    const char *key;
    // True keeps the value itself out of refusal lines; the name, the file and the reason are
    // still shown.
    bool secret;
};

const Setting_key host_key{"AVREL_TCS_HOST", "tcs/host", false};
const Setting_key timeout_key{"AVREL_TCS_TIMEOUT_MS", "tcs/timeout_ms", false};
const Setting_key password_key{"AVREL_GUEST_PASSWORD", "tcs/guest_password", true};

// A key that is not in this list is reported as unknown by read_settings_file, and its value never
// reaches take_first.
const QStringList &known_keys()
{
    static const QStringList keys{QLatin1String(host_key.key), QLatin1String(timeout_key.key),
                                  QLatin1String(password_key.key)};
    return keys;
}

// The values of one file, or none when the file is not read.
struct Settings_file
{
    QString path;
    // Kept as QVariant, so that take_first can still tell a text from a list or another type.
    QVariantMap values;
};

// Why a value is refused; empty when it is taken.
using Value_check = std::function<QString(const QString &value)>;

// What of a refused value a line shows: enough to recognise it.
QString shown_value(const QString &value)
{
    // A value of 100 characters is shown whole; one of 250 shows its first 100 and then "...".
    constexpr int shown = 100;
    return QLatin1Char('"') + (value.size() > shown ? value.left(shown) + QStringLiteral("...") : value)
        + QLatin1Char('"');
}

QString refusal(const Setting_key &key, const QString &source, const QString &value, const QString &fault)
{
    const bool from_file = !source.isEmpty();
    QString line = QStringLiteral("Setting refused: ") + QLatin1String(from_file ? key.key : key.variable);
    if (!key.secret)
        line += QLatin1Char(' ') + shown_value(value);
    if (from_file)
        line += QStringLiteral(" in ") + source;
    return line + QStringLiteral(": ") + fault;
}

// A missing or refused file comes back with no values, so the caller treats it like an empty one.
// Only the missing file is silent, since none of the files has to exist.
Settings_file read_settings_file(const QString &path, QStringList *refusals)
{
    Settings_file file{path, {}};
    const QFileInfo info(path);
    if (!info.exists())
        return file;
    // Returns the still empty file, so that each test below can report and leave in one statement.
    auto refuse = [&](const QString &why) {
        refusals->append(QStringLiteral("Settings file refused: %1: %2").arg(path, why));
        return file;
    };
    // A pipe or a device would never end; a huge file is no settings file.
    if (!info.isFile())
        return refuse(QStringLiteral("not a regular file"));
    // Exactly 65536 bytes still pass; one more is refused.
    if (info.size() > settings_file_limit)
        return refuse(QStringLiteral("larger than %1 KiB").arg(settings_file_limit / 1024));
    if (!info.isReadable())
        return refuse(QStringLiteral("not readable"));
    QSettings settings(path, QSettings::IniFormat);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 reads INI files as UTF-8; Qt 5 would take the bytes as Latin-1.
    settings.setIniCodec("UTF-8");
#endif
    // Keeps every lookup within this one file, so that a value can be put down to its path.
    settings.setFallbacksEnabled(false);
    // The file is read at the first question, and only then is its status known.
    const QStringList keys = settings.allKeys();
    // isReadable asks only about permissions; the read itself can still fail.
    if (settings.status() == QSettings::AccessError)
        return refuse(QStringLiteral("cannot be read"));
    // The lines that were read still count.
    if (settings.status() == QSettings::FormatError)
        refusals->append(QStringLiteral("Settings file %1: a line that is neither [group] nor key=value is "
                                        "ignored (comments begin with ';')")
                             .arg(path));
    // Of 25 unknown keys ten are named and fifteen dropped without a line, so a wrong file cannot
    // flood the list. Known keys are taken all the same.
    constexpr int keys_named = 10;
    int unknown = 0;
    for (const QString &key : keys) {
        // The comparison is case-sensitive: Tcs/Host counts as unknown.
        if (known_keys().contains(key))
            file.values.insert(key, settings.value(key));
        else if (++unknown <= keys_named)
            refusals->append(QStringLiteral("Settings file %1: unknown key %2 ignored").arg(path, shown_value(key)));
    }
    return file;
}

// The first value that check accepts, from the variable, then the files;
// false when none does.
bool take_first(const Setting_key &key, const QProcessEnvironment &environment, const QVector<Settings_file> &files,
                const Value_check &check, QString *value, QString *source, QStringList *refusals)
{
    const QString variable = QLatin1String(key.variable);
    // Asks whether the variable exists, not whether it holds text: AVREL_TCS_HOST set to nothing
    // is refused as "empty" instead of being passed over.
    if (environment.contains(variable)) {
        const QString candidate = environment.value(variable);
        const QString fault = check(candidate);
        if (fault.isEmpty()) {
            *value = candidate;
            *source = variable;
            // Sources of lower rank are not looked at any more, so a bad value there gives no
            // refusal.
            return true;
        }
        refusals->append(refusal(key, QString(), candidate, fault));
    }
    for (const Settings_file &file : files) {
        const auto found = file.values.constFind(QLatin1String(key.key));
        if (found == file.values.cend())
            continue;
        QString fault;
        QString candidate;
        // INI reads an unquoted comma as a list, and @Variant(...) as
        // whatever it holds.
        if (found->userType() == QMetaType::QStringList) {
            // Joined for the refusal line only; the check never sees it. A password with a comma
            // therefore needs double quotes in the file.
            candidate = found->toStringList().join(QLatin1Char(','));
            fault = QStringLiteral("a comma outside double quotes makes it a list");
        } else if (found->userType() != QMetaType::QString) {
            // candidate stays empty, so a line that shows the value shows "".
            fault = QStringLiteral("not a text value");
        } else {
            candidate = found->toString();
            fault = check(candidate);
        }
        if (fault.isEmpty()) {
            *value = candidate;
            *source = file.path;
            return true;
        }
        refusals->append(refusal(key, file.path, candidate, fault));
    }
    return false;
}

QString timeout_fault(const QString &value)
{
    // Nine digits at most keep toInt within an int: 999999999 converts and then fails the range
    // test. A sign or a fraction fails the pattern.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString fault = QStringLiteral("not a whole number of milliseconds from 1 to %1").arg(tcs_timeout_ms_limit);
    if (!digits.match(value).hasMatch())
        return fault;
    const int ms = value.toInt();
    return ms >= 1 && ms <= tcs_timeout_ms_limit ? QString() : fault;
}

// The tests overlap but each adds something: isSpace the no-break space U+00A0, Other_Control the
// delete character U+007F, Other_Format invisible ones such as U+200B.
bool is_blank_or_control(QChar c)
{
    return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control
        || c.category() == QChar::Other_Format;
}

} // namespace

QStringList tcs_settings_files()
{
    QStringList files;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        const QString file = folder + QStringLiteral("/avrel_obj_list/avrel_obj_list.ini");
        // A folder listed twice would be read twice and its refusals repeated; the first place,
        // which ranks higher, is kept.
        if (!files.contains(file))
            files.append(file);
    }
    return files;
}

QString host_setting_fault(const QString &host)
{
    if (host.isEmpty())
        return QStringLiteral("empty");
    if (std::any_of(host.cbegin(), host.cend(), is_blank_or_control))
        return QStringLiteral("a blank or control character in it");
    if (host.contains(QStringLiteral("://")))
        return QStringLiteral("a scheme: write host[:port] alone");
    if (host.contains(QLatin1Char('@')))
        return QStringLiteral("a user name: write host[:port] alone");
    if (host.contains(QLatin1Char('?')))
        return QStringLiteral("a query: write host[:port] alone");
    if (host.contains(QLatin1Char('#')))
        return QStringLiteral("a fragment: write host[:port] alone");

    // Only the part before the first '/' is split: in box:8080/a:b the colon of the path does not
    // count.
    const QString authority = host.section(QLatin1Char('/'), 0, 0);
    QString name = authority;
    QString port;
    // The colons inside the brackets belong to the address: [::1]:80 gives the name [::1] and the
    // port 80.
    if (authority.startsWith(QLatin1Char('['))) {
        const int end = authority.indexOf(QLatin1Char(']'));
        if (end < 0)
            return QStringLiteral("not host[:port]");
        name = authority.left(end + 1);
        const QString rest = authority.mid(end + 1);
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':')))
            return QStringLiteral("not host[:port]");
        port = rest.mid(1);
        // port is empty for both [::1] and [::1]: here; only the second, with its colon, is a
        // fault.
        if (rest.startsWith(QLatin1Char(':')) && port.isEmpty())
            return QStringLiteral("no port after ':'");
    } else if (authority.count(QLatin1Char(':')) > 1) {
        return QStringLiteral("not host[:port] (an IPv6 address goes in brackets)");
    } else if (authority.contains(QLatin1Char(':'))) {
        name = authority.section(QLatin1Char(':'), 0, 0);
        port = authority.section(QLatin1Char(':'), 1);
        if (port.isEmpty())
            return QStringLiteral("no port after ':'");
    }
    if (!port.isEmpty()) {
        // 70000 passes the pattern and fails the range, as 0 does.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        if (!digits.match(port).hasMatch() || port.toInt() < 1 || port.toInt() > 65535)
            return QStringLiteral("the port is not a number from 1 to 65535");
    }
    // Reached by ":80" and by "/path", where nothing stands before the separator.
    if (name.isEmpty())
        return QStringLiteral("no host name");
    // QUrl judges the characters left over. The text is joined as tcs_url joins it, but parsed
    // strictly, since the tolerant mode would try to mend it.
    const QUrl url(QStringLiteral("http://") + host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("not a host name or address");
    return QString();
}

Avrel_tcs_settings read_tcs_settings(const QProcessEnvironment &environment, const QStringList &files)
{
    Avrel_tcs_settings settings;
    QVector<Settings_file> read_files;
    for (const QString &path : files)
        read_files.append(read_settings_file(path, &settings.refusals));

    if (!take_first(host_key, environment, read_files, host_setting_fault, &settings.host, &settings.host_source,
                    &settings.refusals)) {
        // take_first writes its outputs only on success, so host_source is still empty, which
        // marks the default. The default is not checked.
        settings.host = QStringLiteral(AVREL_TCS_HOST_DEFAULT);
    }
    QString timeout;
    // timeout_fault has accepted the text, so toInt cannot fail here.
    if (take_first(timeout_key, environment, read_files, timeout_fault, &timeout, &settings.timeout_source,
                   &settings.refusals))
        settings.timeout_ms = timeout.toInt();
    else
        settings.timeout_ms = AVREL_TCS_TIMEOUT_MS_DEFAULT;
    // An empty password counts too: the variable set to nothing is taken and hides the files.
    const Value_check any_password = [](const QString &) { return QString(); };
    if (!take_first(password_key, environment, read_files, any_password, &settings.guest_password,
                    &settings.password_source, &settings.refusals)) {
        settings.guest_password = QStringLiteral(AVREL_GUEST_PASSWORD_DEFAULT);
    }

    // A variable's name is not among the paths, so then, as with the default, the first file is
    // named even if it does not exist yet.
    if (files.contains(settings.host_source))
        settings.host_file = settings.host_source;
    else if (!files.isEmpty())
        settings.host_file = files.first();
    return settings;
}

Avrel_tcs_settings read_tcs_settings()
{
    return read_tcs_settings(QProcessEnvironment::systemEnvironment(), tcs_settings_files());
}

QString tcs_settings_line(const Avrel_tcs_settings &settings)
{
    auto from = [](const QString &source) {
        return source.isEmpty() ? QStringLiteral("the build-time default") : source;
    };
    // One arg call fills all the markers in a single pass, so a "%1" inside a path is not replaced
    // again.
    return QStringLiteral("TCS web host %1 from %2, timeout %3 ms from %4")
        .arg(settings.host, from(settings.host_source), QString::number(settings.timeout_ms),
             from(settings.timeout_source));
}
