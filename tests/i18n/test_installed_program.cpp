// `cmake --install` into a temporary prefix gives a program that works as
// installed: its own folder holds the executable with the translation,
// manuals and icons beside it, bin/ starts it, and the desktop entry and
// icon lie where desktops look for them.

#include "avrel_tcs_sim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

class Test_installed_program : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void app_folder_data();
    void app_folder();
    void launcher_and_desktop_files();
    void installed_translation_loads();
    void installed_program_starts();

private:
    QTemporaryDir prefix;
    QString app_dir;
};

void Test_installed_program::initTestCase()
{
    QVERIFY(prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(AVREL_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(AVREL_BINARY_DIR), QStringLiteral("--prefix"),
                   prefix.path()});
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
    const QFileInfo info(app_dir + QLatin1Char('/') + file);
    QVERIFY2(info.isFile() && info.size() > 0, qPrintable(info.filePath()));
    if (file.endsWith(QLatin1String(".png")))
        QVERIFY(!QImage(info.filePath()).isNull());
    if (file == QLatin1String("avrel_obj_list"))
        QVERIFY(info.isExecutable());
}

void Test_installed_program::launcher_and_desktop_files()
{
    const QFileInfo launcher(prefix.filePath(QStringLiteral("bin/avrel_obj_list")));
    QVERIFY(launcher.isFile() && launcher.isExecutable());

    QFile desktop(prefix.filePath(QStringLiteral("share/applications/avrel_obj_list.desktop")));
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    const QByteArray entry = desktop.readAll();
    QVERIFY(entry.startsWith("[Desktop Entry]\n"));
    QVERIFY(entry.contains("\nType=Application\n"));
    QVERIFY(entry.contains("\nExec=avrel_obj_list\n"));
    QVERIFY(entry.contains("\nIcon=avrel_obj_list\n"));

    const QImage small(prefix.filePath(QStringLiteral("share/icons/hicolor/64x64/apps/avrel_obj_list.png")));
    QCOMPARE(small.size(), QSize(64, 64));
    const QImage large(prefix.filePath(QStringLiteral("share/icons/hicolor/128x128/apps/avrel_obj_list.png")));
    QCOMPARE(large.size(), QSize(128, 128));
}

void Test_installed_program::installed_translation_loads()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral("avrel_obj_list_ru_RU"), app_dir));
    QCOMPARE(translator.translate("Avrel_Obj_List", "File"), QStringLiteral("Файл"));
}

void Test_installed_program::installed_program_starts()
{
    Avrel_tcs_sim sim;
    QVERIFY(sim.start(0));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("AVREL_TCS_HOST"), sim.host());
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
    program.setProcessEnvironment(environment);
    // Started from elsewhere, it must still find its files.
    program.setWorkingDirectory(QDir::tempPath());
    program.start(prefix.filePath(QStringLiteral("bin/avrel_obj_list")), QStringList());
    QVERIFY(program.waitForStarted(10000));

    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += program.readAllStandardOutput()).contains("\nstime="), 30000);
    // The users list request reached the TCS.
    QTRY_VERIFY_WITH_TIMEOUT(!sim.request_log().isEmpty(), 10000);
    program.kill();
    program.waitForFinished(10000);

    const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QLibraryInfo::location(QLibraryInfo::TranslationsPath)
                                + QStringLiteral("/qtbase_ru Ok!"));
    for (const QString &line : lines)
        QVERIFY2(!line.startsWith(QStringLiteral("Can't")), qPrintable(line));
    QVERIFY(output.contains("Avrel_Obj_List start "));
}

QTEST_GUILESS_MAIN(Test_installed_program)
#include "test_installed_program.moc"
