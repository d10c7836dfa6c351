// SPDX-License-Identifier: GPL-3.0-or-later
// The settings' order (variable, user's file, each system file, default),
// the values refused and the lines that say so.

#include "avrel_config.h"
#include "tcs/tcs_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// QFile does not create folders, so the parents are made first; on a fresh home none of them
// exists.
bool write_file(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

// initTestCase() sets the folders and the three paths once, init() clears those files before each
// row, and a case then writes the files it needs and passes them with its own set of variables to
// read_tcs_settings(). The test process's real variables therefore play no part in those results.
// The order of the paths is the order of precedence, and the data rows refer to them by index.
class Test_tcs_settings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void files_are_the_platforms();
    void order_data();
    void order();
    void refused_lines_name_source_key_and_value();
    void files_refused_whole_data();
    void files_refused_whole();
    void host_faults_data();
    void host_faults();

private:
    // user, first system, second system
    QStringList files;
    // Deleted with all its files when the test object goes.
    QTemporaryDir home;
};

// The variables are set for the whole process because tcs_settings_files() takes no arguments.
// files then gets paths such as user/avrel_obj_list/avrel_obj_list.ini under home, with the user's
// first.
void Test_tcs_settings::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("user")).toUtf8());
    // The folders are separated by ':' and the earlier one takes precedence, hence system1 before
    // system2 here and in files.
    qputenv("XDG_CONFIG_DIRS",
            (home.filePath(QStringLiteral("system1")) + QLatin1Char(':') + home.filePath(QStringLiteral("system2")))
                .toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    for (const char *folder : {"user", "system1", "system2"})
        files << home.filePath(QLatin1String(folder) + QStringLiteral("/avrel_obj_list/avrel_obj_list.ini"));
}

// QtTest calls this before each case and each data row, so no file of one row reaches the next. It
// removes files only: a case that puts a folder in a file's place must remove it itself.
void Test_tcs_settings::init()
{
    for (const QString &file : qAsConst(files))
        QFile::remove(file);
}

void Test_tcs_settings::files_are_the_platforms()
{
#ifndef Q_OS_LINUX
    QSKIP("the XDG folders are Linux's");
#endif
    // The order counts as well as the paths, since it decides which file wins.
    QCOMPARE(tcs_settings_files(), files);
}

// Each row gives the sources and, for host and timeout, both the value and where it must come
// from. In contents, {} is a null array and means that the file is not written at all.
void Test_tcs_settings::order_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=VALUE
    QTest::addColumn<QByteArrayList>("contents"); // user, system1, system2
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("host_from"); // -1 environment, 0..2 a file, 3 default
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("timeout_from");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("refused");

    // Taken from the same macros as the build's defaults, so the rows hold when a build changes
    // them.
    const QString host = QStringLiteral(AVREL_TCS_HOST_DEFAULT);
    const int timeout = AVREL_TCS_TIMEOUT_MS_DEFAULT;
    const QString password = QStringLiteral(AVREL_GUEST_PASSWORD_DEFAULT);
    QTest::newRow("nothing set: the defaults")
        << QStringList{} << QByteArrayList{{}, {}, {}} << host << 3 << timeout << 3 << password << 0;
    QTest::newRow("second system file") << QStringList{}
                                        << QByteArrayList{{},
                                                          {},
                                                          "[tcs]\nhost=s2:1\ntimeout_ms=2000\nguest_password=pw2\n"}
                                        << QStringLiteral("s2:1") << 2 << 2000 << 2 << QStringLiteral("pw2") << 0;
    // Each key is looked up by itself: the first file gives the host, and the timeout that it
    // lacks comes from the second.
    QTest::newRow("first system file over the second")
        << QStringList{} << QByteArrayList{{}, "[tcs]\nhost=s1:1\n", "[tcs]\nhost=s2:1\ntimeout_ms=2000\n"}
        << QStringLiteral("s1:1") << 1 << 2000 << 2 << password << 0;
    QTest::newRow("user's file over the system's")
        << QStringList{} << QByteArrayList{"[tcs]\ntimeout_ms=3000\n", "[tcs]\nhost=s1:1\ntimeout_ms=2000\n", {}}
        << QStringLiteral("s1:1") << 1 << 3000 << 0 << password << 0;
    QTest::newRow("variable over the user's file")
        << QStringList{QStringLiteral("AVREL_TCS_HOST=env:9"), QStringLiteral("AVREL_GUEST_PASSWORD=envpass7")}
        << QByteArrayList{"[tcs]\nhost=user:1\nguest_password=userpw\n", {}, {}} << QStringLiteral("env:9") << -1
        << timeout << 3 << QStringLiteral("envpass7") << 0;
    // The scheme and the 0 are each refused, which makes two refusals, and a refused variable
    // gives way to the next source instead of ending the search.
    QTest::newRow("bad variable: the user's file")
        << QStringList{QStringLiteral("AVREL_TCS_HOST=http://env"), QStringLiteral("AVREL_TCS_TIMEOUT_MS=0")}
        << QByteArrayList{"[tcs]\nhost=user:1\ntimeout_ms=4000\n", {}, {}} << QStringLiteral("user:1") << 0 << 4000 << 0
        << password << 2;
    // 600001 is one above the range and 600000 is its last valid value. An empty host counts as a
    // refused value, not as one that is missing, so there are two refusals.
    QTest::newRow("bad user's values: the system file")
        << QStringList{}
        << QByteArrayList{"[tcs]\nhost=\ntimeout_ms=600001\n", "[tcs]\nhost=s1:1/tcs\ntimeout_ms=600000\n", {}}
        << QStringLiteral("s1:1/tcs") << 1 << 600000 << 1 << password << 2;
    // Five refusals: the variable, one timeout in each of the three files, and the host with a
    // blank in the second system file.
    QTest::newRow("every source bad: the defaults")
        << QStringList{QStringLiteral("AVREL_TCS_TIMEOUT_MS=5 s")}
        << QByteArrayList{"[tcs]\ntimeout_ms=-5\n", "[tcs]\ntimeout_ms=1e3\n", "[tcs]\nhost=a b\ntimeout_ms=\n"} << host
        << 3 << timeout << 3 << password << 5;
    // QSettings splits an unquoted value at its commas into a list, while quotes keep it as one
    // string. The first file is therefore refused and the second one used.
    QTest::newRow("comma unquoted refused, quoted kept")
        << QStringList{} << QByteArrayList{"[tcs]\nguest_password=a,b\n", "[tcs]\nguest_password=\"c,d\"\n", {}} << host
        << 3 << timeout << 3 << QStringLiteral("c,d") << 1;
    // The value is twelve bytes but six characters; read as Latin-1 it would become twelve
    // characters and the comparison would fail.
    QTest::newRow("a file in UTF-8")
        << QStringList{}
        << QByteArrayList{"[tcs]\nguest_password=\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xbb\xd1\x8c\n", {}, {}} << host
        << 3 << timeout << 3 << QString::fromUtf8("\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xbb\xd1\x8c") << 0;
    // Lines that begin with ';' are comments, which leaves the host in [other] as the one thing to
    // refuse. The host in [tcs] must not be affected by it.
    QTest::newRow("comments and another group")
        << QStringList{}
        << QByteArrayList{"; host=no:1\n[other]\nhost=no:2\n[tcs]\n;timeout_ms=1\nhost=yes:3\n", {}, {}}
        << QStringLiteral("yes:3") << 0 << timeout << 3 << password << 1;
}

void Test_tcs_settings::order()
{
    QFETCH(QStringList, environment);
    QFETCH(QByteArrayList, contents);
    QFETCH(QString, host);
    QFETCH(int, host_from);
    QFETCH(int, timeout);
    QFETCH(int, timeout_from);
    QFETCH(QString, password);
    QFETCH(int, refused);
    QProcessEnvironment variables;
    // The name is the text before the first '=' and the value is everything after it, so a value
    // may contain '=' itself.
    for (const QString &pair : environment)
        variables.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    for (int i = 0; i < contents.size(); ++i) {
        // isNull() and not isEmpty(), so that a row could also ask for a file that exists but is
        // empty.
        if (!contents.at(i).isNull())
            QVERIFY(write_file(files.at(i), contents.at(i)));
    }
    // Turns a row's index into the expected source: -1 gives the variable's name, 0 to 2 the
    // file's path, and 3 an empty string, which is how the settings mark a default.
    auto source = [this](int from, const char *variable) {
        return from < 0 ? QLatin1String(variable) : from < files.size() ? files.at(from) : QString();
    };

    const Avrel_tcs_settings settings = read_tcs_settings(variables, files);
    QCOMPARE(settings.host, host);
    QCOMPARE(settings.host_source, source(host_from, "AVREL_TCS_HOST"));
    QCOMPARE(settings.timeout_ms, timeout);
    QCOMPARE(settings.timeout_source, source(timeout_from, "AVREL_TCS_TIMEOUT_MS"));
    QCOMPARE(settings.guest_password, password);
    // Prints the refusal lines when the count is wrong, which a plain comparison of two numbers
    // would not.
    QVERIFY2(settings.refusals.size() == refused, qPrintable(settings.refusals.join(QLatin1Char('\n'))));
    // The box names the file the host came from, else the user's.
    QCOMPARE(settings.host_file, host_from >= 0 && host_from < 3 ? files.at(host_from) : files.first());

    const QString line = tcs_settings_line(settings);
    // The settings hold an empty source for a default, so the line has to put words in its place.
    // The first arg() fills %1 and %2 together; the next two fill %3 and %4.
    QCOMPARE(line,
             QStringLiteral("TCS web host %1 from %2, timeout %3 ms from %4")
                 .arg(host, host_from == 3 ? QStringLiteral("the build-time default") : settings.host_source)
                 .arg(timeout)
                 .arg(timeout_from == 3 ? QStringLiteral("the build-time default") : settings.timeout_source));
    // No password, used or refused, in any line.
    for (const QString &text : settings.refusals + QStringList{line}) {
        // Besides the password in use, this looks for one that a variable overrides and one that
        // is refused for its comma.
        for (const QString &secret : {password, QStringLiteral("userpw"), QStringLiteral("a,b")})
            QVERIFY2(!text.contains(secret), qPrintable(text));
    }
}

// Compares whole lines and their order: the file's unknown key first, then the refused values by
// setting, host, timeout and password, and not by source. The host and the timeout are quoted in
// their lines, but the password's line gives only the key, the file and the reason.
void Test_tcs_settings::refused_lines_name_source_key_and_value()
{
    QVERIFY(write_file(files.at(0), "[tcs]\ntimeout_ms=0\nguest_password=se,cret\nhots=x\n"));
    QProcessEnvironment variables;
    variables.insert(QStringLiteral("AVREL_TCS_HOST"), QStringLiteral("user@tcs:1"));
    const Avrel_tcs_settings settings = read_tcs_settings(variables, files);
    const QString user = files.at(0);
    QCOMPARE(settings.refusals,
             QStringList({QStringLiteral("Settings file %1: unknown key \"tcs/hots\" ignored").arg(user),
                          QStringLiteral("Setting refused: AVREL_TCS_HOST \"user@tcs:1\": a user name: write "
                                         "host[:port] alone"),
                          QStringLiteral("Setting refused: tcs/timeout_ms \"0\" in %1: not a whole number of "
                                         "milliseconds from 1 to 600000")
                              .arg(user),
                          QStringLiteral("Setting refused: tcs/guest_password in %1: a comma outside double quotes "
                                         "makes it a list")
                              .arg(user)}));
}

// In line, %1 stands for the path, which is filled in by the test. used tells whether the host in
// the first file still counts.
void Test_tcs_settings::files_refused_whole_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("used");
    // The valid host stands at the very start, so a reader that merely cut the file at the limit
    // would still find it. The 17 bytes before the padding take the size over the limit.
    QByteArray large = "[tcs]\nhost=big:1\n";
    large += QByteArray(settings_file_limit, ';');
    QTest::newRow("over 64 KiB") << large << false << QStringLiteral("Settings file refused: %1: larger than 64 KiB")
                                 << false;
    QTest::newRow("a folder in its place")
        << QByteArray() << true << QStringLiteral("Settings file refused: %1: not a regular file") << false;
    // Qt still reads the lines around one it cannot read.
    QTest::newRow("a '#' comment") << QByteArray("# The client's settings\n[tcs]\nhost=big:1\n") << false
                                   << QStringLiteral("Settings file %1: a line that is neither [group] nor key=value "
                                                     "is ignored (comments begin with ';')")
                                   << true;
}

// The second file always holds a valid host, so the result shows whether the first was passed over
// (next:1) or read in spite of its line (big:1).
void Test_tcs_settings::files_refused_whole()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);
    QFETCH(QString, line);
    QFETCH(bool, used);
    if (folder)
        QVERIFY(QDir().mkpath(files.at(0)));
    else
        QVERIFY(write_file(files.at(0), content));
    QVERIFY(write_file(files.at(1), "[tcs]\nhost=next:1\n"));
    const Avrel_tcs_settings settings = read_tcs_settings(QProcessEnvironment(), files);
    // Done before the comparisons, because a failed one returns at once, and init() would not
    // remove the folder before the next row.
    if (folder)
        QVERIFY(QDir(files.at(0)).removeRecursively());
    QCOMPARE(settings.refusals, QStringList{line.arg(files.at(0))});
    QCOMPARE(settings.host, used ? QStringLiteral("big:1") : QStringLiteral("next:1"));
}

void Test_tcs_settings::host_faults_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("fault");
    const QString alone = QStringLiteral(": write host[:port] alone");
    const QString port = QStringLiteral("the port is not a number from 1 to 65535");
    // These are accepted, which the empty fault stands for. They include both ends of the port
    // range, 1 and 65535, an IPv6 address with and without a port, and a path after the port.
    for (const char *good :
         {"tcs.example.org", "tcs:8642", "127.0.0.1:1", "[::1]:8642", "[::1]", "tcs:65535", "127.0.0.1:8642/sub/dir"})
        QTest::newRow(good) << QString::fromLatin1(good) << QString();
    QTest::newRow("empty") << QString() << QStringLiteral("empty");
    QTest::newRow("scheme") << QStringLiteral("http://tcs") << QStringLiteral("a scheme") + alone;
    QTest::newRow("user") << QStringLiteral("me@tcs") << QStringLiteral("a user name") + alone;
    QTest::newRow("query") << QStringLiteral("tcs/?a=1") << QStringLiteral("a query") + alone;
    QTest::newRow("fragment") << QStringLiteral("tcs#x") << QStringLiteral("a fragment") + alone;
    const QString blank = QStringLiteral("a blank or control character in it");
    QTest::newRow("blank") << QStringLiteral("tcs 1") << blank;
    QTest::newRow("trailing tab") << QStringLiteral("tcs\t") << blank;
    QTest::newRow("escape") << QStringLiteral("tcs\x1b[31m") << blank;
    // U+202E is a format character, neither a blank nor a control character by its Unicode
    // category, so a test for those two alone would let it pass. It can reverse the order in which
    // the text after it is shown.
    QTest::newRow("bidirectional control") << QStringLiteral("tcs\u202e") << blank;
    // 0 and 65536 are the nearest numbers outside the range.
    QTest::newRow("port 0") << QStringLiteral("tcs:0") << port;
    QTest::newRow("port 65536") << QStringLiteral("tcs:65536") << port;
    QTest::newRow("port not a number") << QStringLiteral("tcs:http") << port;
    QTest::newRow("no port after ':'") << QStringLiteral("tcs:") << QStringLiteral("no port after ':'");
    // Without brackets the colons of the address cannot be told from the one before a port.
    QTest::newRow("IPv6 without brackets")
        << QStringLiteral("::1") << QStringLiteral("not host[:port] (an IPv6 address goes in brackets)");
    QTest::newRow("no name") << QStringLiteral(":8642") << QStringLiteral("no host name");
    QTest::newRow("unclosed bracket") << QStringLiteral("[::1") << QStringLiteral("not host[:port]");
    QTest::newRow("bad character") << QStringLiteral("tc<s>") << QStringLiteral("not a host name or address");
}

// QString compares null and empty as equal, so an accepted host may give either.
void Test_tcs_settings::host_faults()
{
    QFETCH(QString, host);
    QFETCH(QString, fault);
    QCOMPARE(host_setting_fault(host), fault);
}

QTEST_GUILESS_MAIN(Test_tcs_settings)
#include "test_tcs_settings.moc"
