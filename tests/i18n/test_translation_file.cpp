// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped Russian translation: its source, the compiled file beside the
// executable, the embedded copy, and whether it still covers every
// translatable text of the program.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// One message of a .ts file together with the context it stands under. Context and source joined
// by "|" form the key by which the tests compare entries. With both flags false the entry is
// finished and in use.
struct Ts_message
{
    QString context;
    QString source;
    QString translation;
    bool unfinished = false;
    bool vanished = false;
};

// Reads the file as a stream and depends on the order of its elements: a context's name before its
// messages, and the source before the translation that completes a message. A file that cannot be
// opened gives an empty list. An XML error also ends the loop, and the messages read so far are
// returned.
QList<Ts_message> read_ts(const QString &path)
{
    QList<Ts_message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Ts_message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            // Stays in force for all the messages that follow, until the next context gives its
            // name.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starts from a blank message so that no flag or text of the one before is carried
            // over.
            message = Ts_message();
            message.context = context;
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            message.unfinished = type == QLatin1String("unfinished");
            // Both words mark an entry whose text is no longer found in the code, so one flag
            // covers them.
            message.vanished = type == QLatin1String("vanished") || type == QLatin1String("obsolete");
            // readElementText accepts text alone. A child element, such as the forms of a plural
            // translation, raises an error and ends the reading there.
            message.translation = xml.readElementText();
            messages.append(message);
        }
    }
    return messages;
}

// Counts unfinished and vanished messages too. A context without messages gets no key, so the size
// of the map is the number of contexts in use.
QMap<QString, int> count_by_context(const QList<Ts_message> &messages)
{
    QMap<QString, int> counts;
    for (const Ts_message &message : messages)
        ++counts[message.context];
    return counts;
}

// The .ts file is taken from the source tree and the .qm from the program's folder. Both macros
// must expand to string literals, because they are joined to the rest of the path at compile time.
const QString ts_path = QStringLiteral(AVREL_SOURCE_DIR "/translations/avrel_obj_list_ru_RU.ts");
const QString qm_path = QStringLiteral(AVREL_APP_DIR "/avrel_obj_list_ru_RU.qm");

// Entries beyond the 106 of the shipped translation: texts that later
// changes added to the program.
const QStringList added_entries = {
    QStringLiteral("Avrel_Obj_List|Stop will be sent when the TCS has answered the previous command"),
    QStringLiteral("Avrel_list|Objects list not saved"),
    QStringLiteral("Avrel_list|Cannot save the objects list to %1: %2"),
    QStringLiteral("Avrel_list|Objects list not read"),
    QStringLiteral("Avrel_list|Cannot read the objects list %1: the file is larger than %2 MB"),
    QStringLiteral("Avrel_list|Cannot read the objects list %1: the list would be larger than %2 MB"),
    QStringLiteral("Avrel_list|the folder does not allow new files; save the list elsewhere"),
    QStringLiteral("Avrel_list|Unsaved objects list"),
    QStringLiteral("Avrel_list|The objects list has unsaved rows. Save them before quitting?"),
    QStringLiteral("Avrel_list|The objects list has unsaved rows. Save them before clearing the list?"),
    QStringLiteral("Avrel_list|Hour angle: %1"),
    QStringLiteral("Avrel_list|Zenith distance: %1"),
    QStringLiteral("Avrel_list|Altitude: %1"),
    QStringLiteral("Avrel_list|Airmass: %1"),
    QStringLiteral("Avrel_list|below the horizon"),
    QStringLiteral("Avrel_about|Version %1"),
    QStringLiteral("Avrel_tcs_reply|reply larger than %1 MiB"),
    QStringLiteral("Avrel_tcs_reply|no complete reply within %1 ms"),
    QStringLiteral("Avrel_tcs_reply|HTTP %1 %2, not followed"),
    QStringLiteral("Avrel_tcs_reply|HTTP %1 %2, not accepted"),
    QStringLiteral("Avrel_tcs_reply|Operation canceled"),
    QStringLiteral("Avrel_Obj_List|Show/Hide TCS log"),
    QStringLiteral("Avrel_Obj_List|Set the TCS log visible or hidden"),
    QStringLiteral("Avrel_Obj_List|Cannot reach the TCS web host %1: %2. Set tcs/host in %3 or AVREL_TCS_HOST to "
                   "the TCS web host (host[:port]) and start again."),
    QStringLiteral("Avrel_Obj_List|Target is below the horizon: Z = %1°, the horizon there is at Z = %2°. "
                   "Slew anyway?"),
    QStringLiteral("Avrel_Obj_List|Below the horizon"),
    QStringLiteral("Avrel_tcs_box|TCS web host %1: %2"),
    QStringLiteral("Avrel_tcs_log|Avrel TCS log"),
    QStringLiteral("Avrel_tcs_wait|Waiting for the TCS…"),
    // The night plan.
    QStringLiteral("Avrel_Obj_List|Show/Hide Night plan"),
    QStringLiteral("Avrel_Obj_List|Set the night plan visible or hidden"),
    QStringLiteral("Avrel_night_plan|Night plan"),
    QStringLiteral("Avrel_night_plan|Save plan…"),
    QStringLiteral("Avrel_night_plan|Save the plan as a CSV file"),
    QStringLiteral("Avrel_night_plan|The Sun neither sets nor rises within a day."),
    QStringLiteral("Avrel_night_plan|Moon: %1 % illuminated (thin curve)."),
    QStringLiteral("Avrel_night_plan|No horizon profile read: the mathematical horizon (Z = 90°)."),
    QStringLiteral("Avrel_night_plan|Horizon: the reverse profile, the side in force now, for the whole night."),
    QStringLiteral("Avrel_night_plan|Horizon: the direct profile, the side in force now, for the whole night."),
    QStringLiteral("Avrel_night_plan|Dashed: the horizon's altitude at the chosen object's azimuth."),
    QStringLiteral("Avrel_night_plan|Times in UTC+3 (UTC in the tooltips)."),
    QStringLiteral("Avrel_night_plan|Save plan"),
    QStringLiteral("Avrel_night_plan|CSV files (*.csv);;All files(*.*)"),
    QStringLiteral("Avrel_night_plan|Cannot save the night plan to %1:\n%2"),
    QStringLiteral("Avrel_night_plan|does not rise"),
    QStringLiteral("Avrel_night_plan|up all night"),
    QStringLiteral("Avrel_night_plan|up at sunset"),
    QStringLiteral("Avrel_night_plan|up at sunrise"),
    QStringLiteral("Avrel_night_plan|below the horizon"),
    QStringLiteral("Avrel_night_plan|Name"),
    QStringLiteral("Avrel_night_plan|R.A."),
    QStringLiteral("Avrel_night_plan|Decl."),
    QStringLiteral("Avrel_night_plan|HA now"),
    QStringLiteral("Avrel_night_plan|Z now"),
    QStringLiteral("Avrel_night_plan|Airmass now"),
    QStringLiteral("Avrel_night_plan|Rises"),
    QStringLiteral("Avrel_night_plan|Transits"),
    QStringLiteral("Avrel_night_plan|Sets"),
    QStringLiteral("Avrel_night_plan|Time left"),
    QStringLiteral("Avrel_night_plan|Highest in dark"),
    QStringLiteral("Avrel_night_plan|Moon angle"),
};

// The contexts of the shipped translation and those the added entries bring.
int context_count()
{
    // A set, so that a context counts once however many entries it has. The part before the first
    // "|" is the context; the five names here and the five new ones among the added entries make
    // ten.
    QSet<QString> contexts = {QStringLiteral("Avrel_Obj_List"), QStringLiteral("Avrel_about"),
                              QStringLiteral("Avrel_list"), QStringLiteral("Avrel_help"), QStringLiteral("Avrel_sky")};
    for (const QString &entry : added_entries)
        contexts.insert(entry.section(QLatin1Char('|'), 0, 0));
    return contexts.size();
}

int added_in(const QString &context)
{
    int count = 0;
    // The "|" is part of the prefix, so a context whose name merely begins with the wanted one is
    // not counted.
    for (const QString &entry : added_entries)
        count += entry.startsWith(context + QLatin1Char('|')) ? 1 : 0;
    return count;
}

} // namespace

// Follows the translation from the .ts source through the compiled .qm to the copy embedded as a
// resource, and then compares it with the texts in the code. The slots share no state: they read
// the files afresh and can run alone. Two of them start Qt's command-line tools and are skipped in
// a cross build.
class Test_translation_file : public QObject
{
    Q_OBJECT

private slots:
    void source_counts_by_context();
    void untranslated_entries();
    void compiled_counts_by_context();
    void russian_texts_data();
    void russian_texts();
    void every_finished_entry_comes_out();
    void embedded_copy();
    void code_has_no_untranslated_text();
};

void Test_translation_file::source_counts_by_context()
{
    const QList<Ts_message> messages = read_ts(ts_path);
    // read_ts returns an empty list for a file it cannot open, so the path is shown here before
    // the counts are compared.
    QVERIFY2(!messages.isEmpty(), qPrintable(ts_path));
    const QMap<QString, int> counts = count_by_context(messages);
    // The shipped number plus the additions: 79 + 8 = 87 here, 14 + 1 = 15 for Avrel_about and 8 +
    // 14 = 22 for Avrel_list. A new text in the translation therefore needs a line in
    // added_entries as well.
    QCOMPARE(counts.value(QStringLiteral("Avrel_Obj_List")), 79 + added_in(QStringLiteral("Avrel_Obj_List")));
    QCOMPARE(counts.value(QStringLiteral("Avrel_about")), 14 + added_in(QStringLiteral("Avrel_about")));
    QCOMPARE(counts.value(QStringLiteral("Avrel_list")), 8 + added_in(QStringLiteral("Avrel_list")));
    // Avrel_help and Avrel_sky have no added entries, so their numbers stand alone. An addition to
    // either has to be counted here too.
    QCOMPARE(counts.value(QStringLiteral("Avrel_help")), 4);
    QCOMPARE(counts.value(QStringLiteral("Avrel_sky")), 1);
    QCOMPARE(counts.size(), context_count());
    // The shipped numbers add up to this total: 79 + 14 + 8 + 4 + 1 = 106.
    QCOMPARE(messages.size(), 106 + added_entries.size());

    QSet<QString> keys;
    for (const Ts_message &message : messages) {
        QVERIFY2(!message.vanished, qPrintable(message.source));
        keys.insert(message.context + QLatin1Char('|') + message.source);
    }
    // A set drops repeated keys, so equal sizes mean that no pair of context and source occurs
    // twice.
    QCOMPARE(keys.size(), messages.size());
    for (const QString &entry : added_entries)
        QVERIFY2(keys.contains(entry), qPrintable(entry));
}

// An entry must be either unfinished and empty or finished and filled; a draft still marked
// unfinished fails. The unfinished ones must be exactly the five listed, which are left in English
// on purpose.
void Test_translation_file::untranslated_entries()
{
    QStringList unfinished;
    for (const Ts_message &message : read_ts(ts_path)) {
        if (message.unfinished) {
            QVERIFY2(message.translation.isEmpty(), qPrintable(message.source));
            unfinished << message.context + QLatin1Char('|') + message.source;
        } else {
            QVERIFY2(!message.translation.isEmpty(), qPrintable(message.source));
        }
    }
    // Both lists are sorted, so the order of entries in the file does not matter.
    unfinished.sort();
    QStringList expected = {
        QStringLiteral("Avrel_Obj_List| . . . . . . . . . . ."),
        QStringLiteral("Avrel_Obj_List|Mode:"),
        QStringLiteral("Avrel_Obj_List|Off"),
        QStringLiteral("Avrel_Obj_List|User=%1 Level=%2 "),
        QStringLiteral("Avrel_Obj_List|User=? Level = ? "),
    };
    expected.sort();
    QCOMPARE(unfinished, expected);
}

void Test_translation_file::compiled_counts_by_context()
{
#ifdef AVREL_CROSS_BUILT
    // QSKIP leaves the slot when it runs, but the code below is still compiled, so the macro with
    // the tool's path must be defined in a cross build too.
    QSKIP("lconvert is a program of the build machine, which this cross-built test cannot run");
#endif
    // lrelease leaves the five untranslated entries out of the compiled
    // file; the lookup then falls back to the English source text.
    QTemporaryDir dir;
    const QString back = dir.filePath(QStringLiteral("back.ts"));
    QProcess lconvert;
    // Turns the compiled file back into a .ts file, which read_ts can count like the source. The
    // arguments are passed as a list, so a path with blanks needs no quotes.
    lconvert.start(QStringLiteral(AVREL_LCONVERT), {QStringLiteral("-i"), qm_path, QStringLiteral("-o"), back});
    // Also false when the program could not be started, so a missing tool fails here and not at
    // the exit code.
    QVERIFY(lconvert.waitForFinished(30000));
    QCOMPARE(lconvert.exitCode(), 0);
    const QMap<QString, int> counts = count_by_context(read_ts(back));
    // All five untranslated entries belong to this context: 79 - 5 + 8 = 82.
    QCOMPARE(counts.value(QStringLiteral("Avrel_Obj_List")), 79 - 5 + added_in(QStringLiteral("Avrel_Obj_List")));
    QCOMPARE(counts.value(QStringLiteral("Avrel_about")), 14 + added_in(QStringLiteral("Avrel_about")));
    QCOMPARE(counts.value(QStringLiteral("Avrel_list")), 8 + added_in(QStringLiteral("Avrel_list")));
    QCOMPARE(counts.value(QStringLiteral("Avrel_help")), 4);
    QCOMPARE(counts.value(QStringLiteral("Avrel_sky")), 1);
}

// Qt Test finds this function by its name and runs russian_texts once for each row. The tag names
// the row in the log.
void Test_translation_file::russian_texts_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("russian");
    // The literals are decoded as UTF-8 because they hold Cyrillic letters.
    const auto row = [](const char *tag, const char *context, const char *source, const char *russian) {
        QTest::newRow(tag) << QString::fromUtf8(context) << QString::fromUtf8(source) << QString::fromUtf8(russian);
    };
    row("menu title", "Avrel_Obj_List", "ObjList", "Изменить");
    row("action", "Avrel_Obj_List", "in Russian", "на Русском");
    row("plain-text tooltip", "Avrel_Obj_List",
        "<html><head/><body><p>Insert new object before current row</p></body></html>",
        "Вставить новый объект перед текущей строкой");
    row("html tooltip with typo", "Avrel_Obj_List",
        "<html><head/><body><p>Remove current object or commen from list</p></body></html>",
        "<html><head/><body><p>Удалить текущий объект или комментарий из списка</p></body></html>");
    row("fixed offset caption", "Avrel_Obj_List", "HA:", "по HA:");
    row("trailing blank", "Avrel_Obj_List", "Avrel User: ", "Наблюдатель: ");
    row("status message", "Avrel_Obj_List", "Wrong or Empty R.A.!", "Неправильный или пустой R.A.!");
    row("warning title", "Avrel_Obj_List", "HTTP error", "Ошибка HTTP");
    row("same in both", "Avrel_Obj_List", "R.A.", "R.A.");
    row("about close", "Avrel_about", "Close", "Закрыть");
    row("about version", "Avrel_about", "Version %1", "Версия %1");
    row("about item", "Avrel_about",
        "<li>Allows you to save space on the screen by scaling or completely hiding unused windows.</li>",
        "<li>Позволяет экономить место на экране масштабируя или совсем скрывая неиспользуемые окна.</li>");
    row("help tooltip", "Avrel_help", "To the beginning", "В начало");
    row("help title", "Avrel_help", "Avrel_Obj_List manual", "Описание Avrel_Obj_List");
    row("list box title", "Avrel_list", "         LIst of observational objects.",
        "         Список объектов для наблюдений.");
    row("list filter", "Avrel_list", "All files(*.*)", "Все файлы(*.*)");
    // The rows marked untranslated expect the English source back, blanks included, since the
    // compiled file has no entry for them.
    row("untranslated level", "Avrel_Obj_List", "User=%1 Level=%2 ", "User=%1 Level=%2 ");
    row("untranslated dots", "Avrel_Obj_List", " . . . . . . . . . . .", " . . . . . . . . . . .");
    row("untranslated mode", "Avrel_Obj_List", "Mode:", "Mode:");
}

void Test_translation_file::russian_texts()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, russian);
    QTranslator translator;
    QVERIFY(translator.load(qm_path));
    // Installed in the application so that the lookup takes the same way as tr() in the program,
    // with the source text returned when no entry is found.
    QCoreApplication::installTranslator(&translator);
    const QString result = QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData());
    // Removed before the comparison, because a failed QCOMPARE leaves the function at once.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(result, russian);
}

void Test_translation_file::every_finished_entry_comes_out()
{
    QTranslator translator;
    QVERIFY(translator.load(qm_path));
    for (const Ts_message &message : read_ts(ts_path)) {
        // The translator is asked directly: for a text it does not have it returns a null string,
        // where QCoreApplication::translate would return the source. "Mode:" thus gives null here
        // but "Mode:" in russian_texts. The temporary byte arrays live until the call has ended,
        // so the pointers into them stay valid.
        const QString result = translator.translate(message.context.toUtf8().constData(),
                                                    message.source.toUtf8().constData());
        if (message.unfinished)
            QVERIFY2(result.isNull(), qPrintable(message.source));
        else
            QVERIFY2(result == message.translation, qPrintable(message.source + QStringLiteral(" -> ") + result));
    }
}

void Test_translation_file::embedded_copy()
{
    // Registers the resource explicitly. When it is linked from a static library, the linker may
    // otherwise leave out the code that does so.
    Q_INIT_RESOURCE(avrel_translations);
    const QString embedded = QStringLiteral(":/i18n/avrel_obj_list_ru_RU.qm");
    QVERIFY(QFile::exists(embedded));
    QFile built(qm_path);
    QFile resource(embedded);
    QVERIFY(built.open(QIODevice::ReadOnly));
    QVERIFY(resource.open(QIODevice::ReadOnly));
    // Byte for byte, so the embedded copy must come from the same compilation as the file beside
    // the program.
    QVERIFY(built.readAll() == resource.readAll());
}

void Test_translation_file::code_has_no_untranslated_text()
{
#ifdef AVREL_CROSS_BUILT
    QSKIP("lupdate is a program of the build machine, which this cross-built test cannot run");
#endif
    // lupdate merges what it finds in the sources into a copy of the
    // translation; any message it adds is a text the translation misses.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("scan.ts"));
    // lupdate rewrites the file it is given, so it works on a copy and the translation in the
    // source tree stays untouched.
    QVERIFY(QFile::copy(ts_path, copy));
    QProcess lupdate;
    // Puts the tool's error messages into the output that is shown when its exit code is not zero.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(AVREL_LUPDATE),
                  {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral(AVREL_SOURCE_DIR "/src"),
                   QStringLiteral("-ts"), copy});
    QVERIFY(lupdate.waitForFinished(120000));
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());

    // Filled from the untouched translation and not from the copy, in which new texts would
    // already look known.
    QSet<QString> known;
    for (const Ts_message &message : read_ts(ts_path))
        known.insert(message.context + QLatin1Char('|') + message.source);
    QStringList missing;
    QStringList unused;
    for (const Ts_message &message : read_ts(copy)) {
        const QString key = message.context + QLatin1Char('|') + message.source;
        // A key the translation lacks is a new text and fails the test. A known key that lupdate
        // marked as vanished is no longer found in the code and only causes a warning. Rewording a
        // text in the code makes its new wording missing even though the old one is translated.
        if (!known.contains(key))
            missing << key;
        else if (message.vanished)
            unused << key;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    if (!unused.isEmpty())
        qWarning("entries no code uses yet:\n%s", qPrintable(unused.join(QLatin1Char('\n'))));
}

// Creates a QCoreApplication only: the translators need an application object, but no window is
// opened, so the test runs without a display.
QTEST_GUILESS_MAIN(Test_translation_file)
#include "test_translation_file.moc"
