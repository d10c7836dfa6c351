// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/text_encoding.h"

#include <QtTest>

#include <clocale>

// The one text conversion of the program gives the same bytes and texts on
// Qt 5 and Qt 6; the expected values are what Qt 5's codecs give.
class Test_text_encoding : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs a slot with the one of the same name ending in _data and runs it once per row,
    // so the two must be renamed together.
    void decode_data();
    void decode();
    void is_valid_data();
    void is_valid();
    void encode_data();
    void encode();
    void byte_order_mark_data();
    void byte_order_mark();
    void unknown_name_is_the_system_encoding();
    void locale_follows_the_character_set();
};

void Test_text_encoding::decode_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Written as hex because in a literal the letters a and b after \xbf would be read as more
    // digits of the escape.
    QTest::newRow("UTF-8, its mark dropped")
        << QByteArray("UTF-8") << QByteArray::fromHex("efbbbf6162") << QStringLiteral("ab");
    // 0xE2 opens a three-byte sequence and only two bytes are there. A decoder that replaces the
    // whole fragment with a single U+FFFD fails this row.
    QTest::newRow("UTF-8, one U+FFFD per byte of a cut-off sequence")
        << QByteArray("UTF-8") << QByteArray("a\xe2\x82") << QStringLiteral("a\uFFFD\uFFFD");
    QTest::newRow("UTF-8, invalid byte") << QByteArray("UTF-8") << QByteArray("a\xffz") << QStringLiteral("a\uFFFDz");
    QTest::newRow("Windows-1251") << QByteArray("Windows-1251") << QByteArray("\xc2\xe5\xe3\xe0")
                                  << QStringLiteral("Вега");
    // The length is given because QByteArray would otherwise stop at the NUL. Byte 0x98 has no
    // character in this set and comes out as U+0098, so it isn't lost.
    QTest::newRow("Windows-1251, its one unassigned byte and a NUL")
        << QByteArray("Windows-1251") << QByteArray("\x98\0\xff", 3) << QString(QChar(0x98)) + QChar(0) + QChar(0x44f);
    QTest::newRow("KOI8-R") << QByteArray("KOI8-R") << QByteArray("\xf7\xc5\xc7\xc1") << QStringLiteral("Вега");
    QTest::newRow("UTF-16LE, its mark dropped")
        << QByteArray("UTF-16LE") << QByteArray::fromHex("fffe6100") << QStringLiteral("a");
    // 61 00 is one whole unit; the lone D0 is half of another and becomes one U+FFFD.
    QTest::newRow("UTF-16LE, a byte left over")
        << QByteArray("UTF-16LE") << QByteArray("a\0\xd0", 3) << QStringLiteral("a\uFFFD");
    QTest::newRow("UTF-32BE") << QByteArray("UTF-32BE") << QByteArray("\0\0\x04\x12", 4) << QStringLiteral("В");
    // Four bytes make the A. The two that remain can't form a unit and are replaced one by one.
    QTest::newRow("UTF-32LE, two bytes left over")
        << QByteArray("UTF-32LE") << QByteArray("A\0\0\0B\0", 6) << QStringLiteral("A\uFFFD\uFFFD");
}

void Test_text_encoding::decode()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const Text_encoding converter(encoding.constData());
    QCOMPARE(converter.decode(bytes), text);
    // Nothing is carried over from one call to the next.
    QCOMPARE(converter.decode(bytes.constData(), int(bytes.size())), text);
}

void Test_text_encoding::is_valid_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("UTF-8 Cyrillic") << QByteArray("UTF-8") << QByteArray("\xd0\x92\xd0\xb5") << true;
    QTest::newRow("UTF-8 mark") << QByteArray("UTF-8") << QByteArray::fromHex("efbbbf61") << true;
    QTest::newRow("UTF-8 cut off") << QByteArray("UTF-8") << QByteArray("a\xd0") << false;
    // These are the Windows-1251 bytes of the word used above. 0xC2 must be followed by a byte
    // from 0x80 to 0xBF, and 0xE5 is not, which is how such text is told from UTF-8.
    QTest::newRow("UTF-8 invalid") << QByteArray("UTF-8") << QByteArray("\xc2\xe5\xe3\xe0") << false;
    QTest::newRow("UTF-16LE odd size") << QByteArray("UTF-16LE") << QByteArray("a\0b", 3) << false;
    // The unassigned 0x98 still counts as valid, in step with decode, which gives it a character.
    QTest::newRow("Windows-1251, every byte") << QByteArray("Windows-1251") << QByteArray("\x80\x98\xff") << true;
}

void Test_text_encoding::is_valid()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    const Text_encoding converter(encoding.constData());
    // Twice, and after valid text: a check remembers nothing of the last.
    QCOMPARE(converter.is_valid(bytes.constData(), int(bytes.size())), valid);
    QCOMPARE(converter.is_valid(bytes.constData(), int(bytes.size())), valid);
    // Two bytes are a whole unit in UTF-16LE as well, so this text is valid in every encoding of
    // the table. A leftover byte kept from the check before would spoil it.
    QVERIFY(converter.is_valid("ok", 2));
}

void Test_text_encoding::encode_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QStringLiteral("Вега")
                           << QByteArray("\xd0\x92\xd0\xb5\xd0\xb3\xd0\xb0");
    QTest::newRow("Windows-1251") << QByteArray("Windows-1251") << QStringLiteral("Вега €")
                                  << QByteArray("\xc2\xe5\xe3\xe0 \x88");
    QTest::newRow("Windows-1251, a character it lacks is '?'")
        << QByteArray("Windows-1251") << QStringLiteral("a☃b") << QByteArray("a?b");
    // U+001A is the substitute control that some converters write for what they can't encode. A
    // real one must come through unchanged, and only the snowman turns into '?'.
    QTest::newRow("Windows-1251, U+001A stays beside one it lacks")
        << QByteArray("Windows-1251") << QStringLiteral("\u001a☃\u001a") << QByteArray("\x1a?\x1a");
    // The reverse of the decode row, so the byte survives a round trip.
    QTest::newRow("Windows-1251, U+0098 is its unassigned byte")
        << QByteArray("Windows-1251") << QString(QChar(0x98)) << QByteArray("\x98");
    QTest::newRow("KOI8-R, a character it lacks is '?'")
        << QByteArray("KOI8-R") << QStringLiteral("В€") << QByteArray("\xf7?");
    // The letter alone is 61 00; a mark would put FF FE in front.
    QTest::newRow("UTF-16LE, no mark written") << QByteArray("UTF-16LE") << QStringLiteral("a") << QByteArray("a\0", 2);
}

void Test_text_encoding::encode()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const Text_encoding converter(encoding.constData());
    QCOMPARE(converter.encode(text), bytes);
    // Repeated on the same converter, since one that keeps state could write a mark or header on
    // its first call only.
    QCOMPARE(converter.encode(text), bytes);
}

void Test_text_encoding::byte_order_mark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("encoding");
    // These four bytes begin with UTF-16LE's own mark, FF FE, so the longer mark has to be tried
    // first.
    QTest::newRow("UTF-32LE before UTF-16LE") << QByteArray("\xff\xfe\0\0", 4) << QByteArray("UTF-32LE");
    // One byte short of the UTF-32LE mark, so the match must respect the length and settle for the
    // two-byte one.
    QTest::newRow("UTF-16LE in 3 bytes") << QByteArray("\xff\xfe\0", 3) << QByteArray("UTF-16LE");
    QTest::newRow("UTF-32BE") << QByteArray::fromHex("0000feff78") << QByteArray("UTF-32BE");
    QTest::newRow("UTF-16BE") << QByteArray("\xfe\xff") << QByteArray("UTF-16BE");
    QTest::newRow("UTF-8") << QByteArray("\xef\xbb\xbf") << QByteArray("UTF-8");
    // An empty name in the second column stands for no encoding found.
    QTest::newRow("UTF-8 mark cut off") << QByteArray("\xef\xbb") << QByteArray();
    QTest::newRow("no mark") << QByteArray("18 36 56") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void Test_text_encoding::byte_order_mark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, encoding);
    const std::optional<Text_encoding> marked = Text_encoding::from_byte_order_mark(bytes);
    QCOMPARE(marked ? marked->name() : QByteArray(), encoding);
}

void Test_text_encoding::unknown_name_is_the_system_encoding()
{
    const Text_encoding unknown("no such encoding");
    // Compares the bytes written, with Cyrillic and a snowman in the text, because plain ASCII
    // would come out alike in many encodings.
    QCOMPARE(unknown.encode(QStringLiteral("Вега ☃")), Text_encoding(nullptr).encode(QStringLiteral("Вега ☃")));
#ifdef Q_OS_UNIX
    QVERIFY(unknown.is_utf8());
#endif
}

// The lists' "system's default text encoding" is the locale's character
// set on both Qt versions; Qt 6's system converter alone would be UTF-8.
void Test_text_encoding::locale_follows_the_character_set()
{
#ifndef Q_OS_UNIX
    QSKIP("the locale's character set is looked up on POSIX systems only");
#else
    // With a null argument setlocale only reports the current setting. The text belongs to the C
    // library and a later call may overwrite it, so it is copied.
    const QByteArray before(std::setlocale(LC_CTYPE, nullptr));
    if (!std::setlocale(LC_CTYPE, "ru_RU.KOI8-R")) {
        std::setlocale(LC_CTYPE, before.constData());
        QSKIP("the locale ru_RU.KOI8-R is not installed");
    }
    // All results are collected before anything is compared: a failing QCOMPARE returns at once
    // and would leave the process in the wrong locale.
    const QByteArray koi8 = Text_encoding::locale().name();
    const QByteArray koi8_vega = Text_encoding::locale().encode(QStringLiteral("Вега"));
    std::setlocale(LC_CTYPE, "C");
    const QByteArray plain = Text_encoding::locale().name();
    std::setlocale(LC_CTYPE, before.constData());
    QCOMPARE(koi8, QByteArray("KOI8-R"));
    QCOMPARE(koi8_vega, QByteArray("\xf7\xc5\xc7\xc1"));
    // ASCII alone would write every other character as '?'.
    QCOMPARE(plain, QByteArray("UTF-8"));
    // Depends on where the test runs: the restored locale has to be one that yields UTF-8, as "C"
    // does above.
    QCOMPARE(Text_encoding::locale().name(), QByteArray("UTF-8"));
#endif
}

QTEST_GUILESS_MAIN(Test_text_encoding)
#include "test_text_encoding.moc"
