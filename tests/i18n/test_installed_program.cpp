// SPDX-License-Identifier: GPL-3.0-or-later
// `cmake --install` into a temporary prefix gives a program that works as
// installed: its own folder holds the executable with links to the
// translation, manuals and icons under share/ beside it, bin/ links to it, the desktop entry, metainfo
// and icons lie where desktops look for them, the man pages and examples
// where Debian wants them, and the simulator runs on its
// installed demo data.

#include "avrel_config.h"
#include "avrel_tcs_sim.h"
#include "common/run_without_display.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <filesystem>

namespace {

// The text of a symbolic link as written, which QFileInfo makes absolute.
QByteArray link_target(const QString &link)
{
    // The error code keeps a missing file or a plain file from throwing; both give an empty
    // result, which matches no expected target. The text is returned with forward slashes.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(link.toStdString(), error);
    return error ? QByteArray() : QByteArray::fromStdString(target.generic_string());
}

} // namespace

// One installation, made by initTestCase, serves all the tests, which run in the order declared
// here. They only read the installed tree, except the last one, which adds an account to the
// installed simulator's accounts and so should stay last.
class Test_installed_program : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void app_folder_data();
    void app_folder();
    void launcher_and_desktop_files();
    void theme_icons_data();
    void theme_icons();
    void metainfo();
    void package_documents_data();
    void package_documents();
    void changelog_names_the_version();
    void version_through_launcher();
    void installed_translation_loads();
    void installed_program_starts();
    void installed_simulator_reads_its_own_demo_accounts();

private:
    // Deleted with everything installed in it when the test object goes.
    QTemporaryDir prefix;
    // Set at the end of initTestCase, so it is filled only after a successful install.
    QString app_dir;
};

void Test_installed_program::initTestCase()
{
#ifdef AVREL_CROSS_BUILT
    // A skip in initTestCase skips every test of the class, as none of them has an installed tree
    // to look at.
    QSKIP("cmake --install is a program of the build machine, which this cross-built test cannot "
          "run; tools/windows/build.sh runs the installed Windows package instead");
#endif
    QVERIFY(prefix.isValid());
    QProcess install;
    // Both output streams are joined so that the failure message below shows all that cmake
    // printed.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(
        QStringLiteral(AVREL_CMAKE_COMMAND),
        {QStringLiteral("--install"), QStringLiteral(AVREL_BINARY_DIR), QStringLiteral("--prefix"), prefix.path()});
    // Also false when cmake could not be started, so the exit code below belongs to a run that
    // ended.
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    app_dir = prefix.filePath(QStringLiteral(AVREL_INSTALL_APP_DIR));
}

void Test_installed_program::app_folder_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("executable") << QStringLiteral("avrel_obj_list");
    QTest::newRow("translation") << QStringLiteral("avrel_obj_list_ru_RU.qm");
    QTest::newRow("English manual") << QStringLiteral("avrel_obj_list_en_US.html");
    QTest::newRow("Russian manual") << QStringLiteral("avrel_obj_list_ru_RU.html");
    QTest::newRow("window icon") << QStringLiteral("avrel_obj_list.png");
    QTest::newRow("About icon") << QStringLiteral("avrel_obj_list_icon.png");
}

void Test_installed_program::app_folder()
{
    QFETCH(QString, file);
    // QFileInfo follows links, so the checks for a file and its size are about the target, and a
    // link that leads nowhere fails here.
    const QFileInfo info(app_dir + QLatin1Char('/') + file);
    QVERIFY2(info.isFile() && info.size() > 0, qPrintable(info.filePath()));
    // Decoding the picture finds a damaged one that has a size and a name but no readable image.
    if (file.endsWith(QLatin1String(".png")))
        QVERIFY(!QImage(info.filePath()).isNull());
    // The executable is the one real file in this folder; the link checks below do not apply to
    // it.
    if (file == QLatin1String("avrel_obj_list")) {
        QVERIFY(info.isExecutable());
        QVERIFY(!info.isSymLink());
        return;
    }
    // What does not depend on the architecture lies under share/, the
    // program's folder links to it by a relative path, so that the
    // installed tree can be moved whole.
    QVERIFY2(info.isSymLink(), qPrintable(info.filePath()));
    const QString shared = prefix.filePath(QStringLiteral("share/avrel_obj_list/") + file);
    // Both sides are resolved, because the temporary folder may itself be reached through a link
    // and the plain paths would then differ.
    QCOMPARE(info.canonicalFilePath(), QFileInfo(shared).canonicalFilePath());
    QVERIFY2(!QFileInfo(shared).isSymLink(), qPrintable(shared));
    // The canonical path would be the same for an absolute link, so the text of the link is
    // checked too. From lib/avrel_obj_list, "../../" leads to the prefix and then down into
    // share/.
    const QByteArray target = link_target(info.filePath());
    QVERIFY2(target.startsWith("../../share/avrel_obj_list/"), target.constData());
}

void Test_installed_program::launcher_and_desktop_files()
{
    const QFileInfo launcher(prefix.filePath(QStringLiteral("bin/avrel_obj_list")));
    QVERIFY(launcher.isFile() && launcher.isExecutable());
    // A link, not a script: the program is what the desktop starts.
    QVERIFY(launcher.isSymLink());
    // Relative to bin/, this leads to the prefix and on to the program's folder. It goes on
    // working when the whole tree is moved.
    QCOMPARE(link_target(launcher.filePath()), QByteArray("../lib/avrel_obj_list/avrel_obj_list"));

    QFile desktop(prefix.filePath(QStringLiteral("share/applications/avrel_obj_list.desktop")));
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    // Each pattern below has a line end on both sides, so the whole line has to match: an Exec
    // line with a path or an added argument would fail.
    const QByteArray entry = desktop.readAll();
    QVERIFY(entry.startsWith("[Desktop Entry]\n"));
    QVERIFY(entry.contains("\nType=Application\n"));
    QVERIFY(entry.contains("\nExec=avrel_obj_list\n"));
    QVERIFY(entry.contains("\nIcon=avrel_obj_list\n"));

    // One main category: a second one (Education) is what the validator flags.
    QVERIFY(entry.contains("\nCategories=Science;Astronomy;\n"));
}

void Test_installed_program::theme_icons_data()
{
    QTest::addColumn<int>("size");
    // newRow copies the name it is given, so a temporary string is enough.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QStringLiteral("%1 px").arg(size))) << size;
}

void Test_installed_program::theme_icons()
{
    QFETCH(int, size);
    // arg() replaces both places of %1, so size 16 gives 16x16.
    const QString path = prefix.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/avrel_obj_list.png").arg(size));
    const QImage icon(path);
    QVERIFY2(!icon.isNull(), qPrintable(path));
    QCOMPARE(icon.size(), QSize(size, size));
    // Drawn, not blank: the sky disc is dark blue left of its middle.
    const QColor middle = icon.pixelColor(size / 4, size / 2);
    // A transparent pixel fails on alpha, and a white or grey one on its equal blue and red. For
    // the 16 px icon the pixel looked at is (4, 8).
    QVERIFY2(middle.alpha() == 255 && middle.blue() > middle.red(), qPrintable(middle.name(QColor::HexArgb)));

    QFile scalable(prefix.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/avrel_obj_list.svg")));
    QVERIFY(scalable.open(QIODevice::ReadOnly));
    // Reading the root element is enough to tell an SVG from some other file under that name; the
    // drawing itself is not checked.
    QXmlStreamReader svg(&scalable);
    QVERIFY(svg.readNextStartElement());
    QCOMPARE(svg.name().toString(), QStringLiteral("svg"));
}

void Test_installed_program::metainfo()
{
    QFile file(prefix.filePath(QStringLiteral("share/metainfo/net.avrel.avrel_obj_list.metainfo.xml")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QMap<QString, QString> texts;
    QString release_version;
    QString launchable;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        // Only the first release element counts, so the newest release has to stand first in the
        // file.
        if (name == QLatin1String("release")) {
            if (release_version.isEmpty())
                release_version = xml.attributes().value(QLatin1String("version")).toString();
        } else if (name == QLatin1String("launchable")) {
            launchable = xml.readElementText();
        } else if (name == QLatin1String("id") || name == QLatin1String("metadata_license")
                   || name == QLatin1String("project_license")) {
            // readElementText also moves the reader past the element's end. A repeated element of
            // the same name would replace the earlier text.
            texts.insert(name, xml.readElementText());
        }
    }
    // The loop also ends at a syntax error, so without this check a broken file could pass on what
    // was read before the error.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(texts.value(QStringLiteral("id")), QStringLiteral("net.avrel.avrel_obj_list"));
    QCOMPARE(texts.value(QStringLiteral("metadata_license")), QStringLiteral("CC0-1.0"));
    QCOMPARE(texts.value(QStringLiteral("project_license")), QStringLiteral("GPL-3.0-or-later"));
    // The same file name that launcher_and_desktop_files opens; a rename has to change both.
    QCOMPARE(launchable, QStringLiteral("avrel_obj_list.desktop"));
    // The newest release named there is the version being built.
    QCOMPARE(release_version, QStringLiteral(AVREL_VERSION));
}

void Test_installed_program::package_documents_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("gzipped");
    // Paths are relative to the prefix. Only the man pages are installed compressed.
    QTest::newRow("client man page") << QStringLiteral("share/man/man1/avrel_obj_list.1.gz") << true;
    QTest::newRow("simulator man page") << QStringLiteral("share/man/man1/avrel_tcs_sim.1.gz") << true;
    QTest::newRow("example list") << QStringLiteral("share/doc/avrel-obj-list/examples/messier.lst") << false;
    QTest::newRow("simulator accounts") << QStringLiteral("share/avrel_tcs_sim/users.txt") << false;
    QTest::newRow("simulator horizon") << QStringLiteral("share/avrel_tcs_sim/horizon_reverse.txt") << false;
}

void Test_installed_program::package_documents()
{
    QFETCH(QString, file);
    QFETCH(bool, gzipped);
    QFile installed(prefix.filePath(file));
    QVERIFY2(installed.open(QIODevice::ReadOnly), qPrintable(installed.fileName()));
    // Ten bytes are the fixed part of a gzip header: it starts with a two-byte signature and has
    // the time stamp at bytes 4 to 7. A plain file has to be at least that long too, which rules
    // out an empty one.
    const QByteArray head = installed.read(10);
    QVERIFY(head.size() == 10);
    if (gzipped) {
        QVERIFY(head.startsWith("\x1f\x8b"));
        // gzip -n: no time stamp in the header, so that builds repeat.
        QCOMPARE(head.mid(4, 4), QByteArray(4, '\0'));
    }
}

void Test_installed_program::changelog_names_the_version()
{
    // The Debian changelog's newest entry is the version being built.
    QFile source(QStringLiteral(AVREL_SOURCE_DIR "/debian/changelog"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // The first line is compared whole, with its line end, so the package name, the distribution
    // and the urgency are fixed along with the version.
    QCOMPARE(source.readLine(), QByteArray("avrel-obj-list (" AVREL_VERSION ") unstable; urgency=medium\n"));
}

void Test_installed_program::version_through_launcher()
{
    for (const QString &program : {QStringLiteral("avrel_obj_list"), QStringLiteral("avrel_tcs_sim")}) {
        // Both programs have to answer --version before they need a display. One that opened a
        // window instead would be killed at the time limit, and finished would be false.
        const Avrel_run_result result = run_without_display(prefix.filePath(QStringLiteral("bin/") + program),
                                                            {QStringLiteral("--version")});
        QVERIFY2(result.finished, qPrintable(result.out + result.err));
        QCOMPARE(result.status, QProcess::NormalExit);
        QCOMPARE(result.code, 0);
        // The output must be this one line and nothing else, for example no start message before
        // it.
        QCOMPARE(result.out, program + QStringLiteral(" " AVREL_VERSION "\n"));
    }
}

void Test_installed_program::installed_translation_loads()
{
    QTranslator translator;
    // Loaded from the program's folder, thus through the link into share/.
    QVERIFY(translator.load(QStringLiteral("avrel_obj_list_ru_RU"), app_dir));
    // A text missing from the translation would come back empty, so this shows that the file has
    // real content for that context.
    QCOMPARE(translator.translate("Avrel_Obj_List", "File"), QStringLiteral("Файл"));
}

void Test_installed_program::installed_program_starts()
{
    // Declared before the program's process, so it is destroyed after it and the program has a
    // host to talk to for as long as it runs.
    Avrel_tcs_sim sim;
    QVERIFY(sim.start(0));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program opens its windows without a display, so the test can run on a build machine.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("AVREL_TCS_HOST"), sim.host());
    // LC_ALL overrides the other locale variables of the machine; the Russian translation expected
    // below depends on it.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
    program.setProcessEnvironment(environment);
    // Started from elsewhere, it must still find its files.
    program.setWorkingDirectory(QDir::tempPath());
    program.start(prefix.filePath(QStringLiteral("bin/avrel_obj_list")), QStringList());
    QVERIFY(program.waitForStarted(10000));

    QByteArray output;
    // Each try appends what has arrived since the last one, so a line split between two reads is
    // still found. The line end before "stime=" means that it has to begin a line.
    QTRY_VERIFY_WITH_TIMEOUT((output += program.readAllStandardOutput()).contains("\nstime="), 30000);
    // The users list request reached the TCS.
    QTRY_VERIFY_WITH_TIMEOUT(!sim.request_log().isEmpty(), 10000);
    // The program would go on running by itself, so it is killed, and its exit code says nothing
    // and is not checked.
    program.kill();
    program.waitForFinished(10000);

    const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'));
    // The very first line reports Qt's own Russian translation, found in Qt's folder and not in
    // the installed one.
    QCOMPARE(lines.first(), QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru Ok!"));
    // Covers the output collected up to the awaited line; what the program wrote later is not
    // read.
    for (const QString &line : lines)
        QVERIFY2(!line.startsWith(QStringLiteral("Can't")), qPrintable(line));
    QVERIFY(output.contains("Avrel_Obj_List start "));
}

void Test_installed_program::installed_simulator_reads_its_own_demo_accounts()
{
    // An account that only the installed copy of the demo accounts has.
    QFile users(prefix.filePath(QStringLiteral("share/avrel_tcs_sim/users.txt")));
    // Appending keeps the accounts already there.
    QVERIFY(users.open(QIODevice::Append));
    users.write("installcheck 2 chk99 Only in the installed file\n");
    // Closing writes the buffered line to disk, which must happen before the simulator starts and
    // reads the file.
    users.close();

    QProcess sim;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // If set on this machine, the variable could lead the simulator to other data, and the test
    // would no longer be about the installed copy.
    environment.remove(QStringLiteral("AVREL_SIM_DATA_DIR"));
    sim.setProcessEnvironment(environment);
    // With port 0 the system picks a free port, so runs side by side do not collide. The
    // simulator's first line of output tells which one it got.
    sim.start(prefix.filePath(QStringLiteral("bin/avrel_tcs_sim")), {QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(sim.waitForStarted(10000));
    // Waits for a complete line, so that the port number is not cut short.
    QTRY_VERIFY_WITH_TIMEOUT(sim.canReadLine(), 10000);
    const QString host = QString::fromUtf8(sim.readLine()).trimmed();
    QVERIFY2(host.startsWith(QStringLiteral("127.0.0.1:")), qPrintable(host));

    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(
        QNetworkRequest(QUrl(QStringLiteral("http://%1/tcs/avrel_users_all.cgi").arg(host))));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop ends with the reply or after ten seconds, whichever comes first, and the check
    // after it tells which of the two it was.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(reply->isFinished());
    const QByteArray body = reply->readAll();
    delete reply;
    // Asks the simulator to end, and it has to do so by itself within ten seconds. The body is
    // checked only afterwards, so a wrong reply does not leave the process running.
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    QVERIFY2(body.contains("installcheck "), body.constData());
    // Nothing on standard error from start to end, so the added account line was read without a
    // complaint.
    QCOMPARE(sim.readAllStandardError(), QByteArray());
}

// No GUI application is made here: the program with windows runs as a process of its own, and
// QImage needs no display.
QTEST_GUILESS_MAIN(Test_installed_program)
#include "test_installed_program.moc"
