// SPDX-License-Identifier: GPL-3.0-or-later
#include "avrel_about.h"

#include "avrel_config.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTextTableFormat>

// Shows a read-only page made of a table with the application's icon on the left and its version,
// description and credit on the right. The constructor builds the window and its Close button
// through the form but leaves the page empty, so rebuild_about_text() has to run before there is
// anything to read. Each rebuild takes the texts from the translation in force, fills a fresh
// document and then puts it in place of the previous one. The button floats over the text outside
// any layout, so resizeEvent() keeps it at the bottom.
class Ui_Avrel_about
{
public:
    QPushButton *Close = nullptr;

    void setupUi(QTextEdit *window)
    {
        if (window->objectName().isEmpty())
            window->setObjectName(QStringLiteral("Avrel_about"));
        // Set before the page is built, because rebuild_about_text() derives the table width from
        // the window's width.
        window->resize(565, 587);
        Close = new QPushButton(window);
        // connectSlotsByName() pairs this object name with on_Close_clicked(); renaming either one
        // alone disconnects the button.
        Close->setObjectName(QStringLiteral("Close"));
        Close->setGeometry(QRect(245, 555, 61, 26));
        window->setReadOnly(true);
        retranslateUi(window);
        // Has to come last: it searches the window's existing children by name, so a button
        // created after it would stay unconnected.
        QMetaObject::connectSlotsByName(window);
    }

    // Runs from setupUi() and again at each rebuild, so the title and the button follow a language
    // switch together with the page.
    void retranslateUi(QTextEdit *window)
    {
        window->setWindowTitle(QCoreApplication::translate("Avrel_about", "About Avrel_Obj_List"));
        Close->setText(QCoreApplication::translate("Avrel_about", "Close"));
    }
};

namespace {

// Serves both as the document's margin and, taken twice, in the table width, so the two stay in
// step when it changes.
const qreal page_margin = 20;

// Joins the translated pieces into one HTML fragment. The list is opened in the third piece and
// closed in the last, so the order matters and a translation has to keep the tags.
QString about_description()
{
    // Ten separate pieces, so that each keeps its own entry in the translation.
    const char *const pieces[] = {
        QT_TRANSLATE_NOOP("Avrel_about",
                          "The application is designed for observations on the Avrel-1000 telescope.<br>"),
        QT_TRANSLATE_NOOP("Avrel_about", "Its main differences from all previously developed ones are: "),
        QT_TRANSLATE_NOOP("Avrel_about",
                          "<ul><li>It is developed on the basis of the widespread version of Qt5, which "
                          "allows you to create (generate) versions of it for different versions of "
                          "Windows and Linux.</li>"),
        QT_TRANSLATE_NOOP("Avrel_about",
                          "<li>Does not use any special software interfaces to communicate with the "
                          "Avrel TCS, and it works over HTTP through Avrel website, which have "
                          "CGI-supporting programs.</li>"),
        QT_TRANSLATE_NOOP("Avrel_about",
                          "<li>Implements the minimum necessary functions for observations on the "
                          "telescope.</li>"),
        QT_TRANSLATE_NOOP("Avrel_about",
                          "<li>Reproduces the usual methods of convenient work with objects lists  in "
                          "the well-established xxx.lst file format (as in previous programs).</li>"),
        QT_TRANSLATE_NOOP("Avrel_about",
                          "<li>At the same time, it implements the principle of graphical "
                          "representation of objects in the sky (as in the program "
                          "<b><i>avrel_list</i></b>).</li>"),
        QT_TRANSLATE_NOOP("Avrel_about",
                          "<li>Allows you to save space on the screen by scaling or completely hiding "
                          "unused windows.</li>"),
        QT_TRANSLATE_NOOP("Avrel_about",
                          "<li>Uses Qt-internationalization (via Qt-Linguist) to switch the application "
                          "interface to the national language. At the moment, the Russian language is "
                          "implemented for Russified OS.</li>"),
        QT_TRANSLATE_NOOP("Avrel_about",
                          "<li>It has the detailed internal description of the application called from "
                          "the menu in the form of a separate window. Also in English and the national "
                          "(now Russian) language.</li></ul>"),
    };
    QString text;
    // QT_TRANSLATE_NOOP only marks the texts for extraction; the lookup happens here, at each
    // call. A piece with no translation comes back in English.
    for (const char *piece : pieces)
        text += QCoreApplication::translate("Avrel_about", piece);
    return text;
}

} // namespace

Avrel_about::Avrel_about(QWidget *parent) : QTextEdit(parent), form(new Ui_Avrel_about)
{
    form->setupUi(this);
    setReadOnly(true);
}

// Defined here, where Ui_Avrel_about is complete, because the header only declares it and
// unique_ptr needs the full type to delete it. The button itself belongs to the window as its
// child.
Avrel_about::~Avrel_about() = default;

// Builds the whole page anew and may be called any number of times; the first call finds no old
// page to release.
void Avrel_about::rebuild_about_text()
{
    form->retranslateUi(this);

    // The old page may still be painted in this very event; let the event
    // loop release it.
    if (page) {
        page->deleteLater();
        page = nullptr;
    }

    // The window is the parent and so the owner; setDocument() does not take ownership, which is
    // why the old page is released explicitly above.
    auto *new_page = new QTextDocument(this);
    new_page->setDocumentMargin(page_margin);

    QTextCursor cursor(new_page);
    cursor.movePosition(QTextCursor::Start);
    QTextTableFormat table_format;
    table_format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    table_format.setBackground(QBrush(QColor(QStringLiteral("lightyellow"))));
    // The page is longer than the window, so the vertical scroll bar takes
    // its share of the width; a table as wide as the whole window would
    // bring up a horizontal one, over the Close button.
    const int room = width() - 2 * frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Takes off the document margin on both sides and 10 pixels to spare. For example, a width of
    // 565, a frame of 1 and a scroll bar of 16 leave a room of 547 and a table of 497. The width
    // is fixed, so a later resize does not change it until the next rebuild.
    table_format.setWidth(QTextLength(QTextLength::FixedLength, room - 2 * page_margin - 10));
    QTextTable *table = cursor.insertTable(1, 2, table_format);

    QTextCursor icon_cursor = table->cellAt(0, 0).firstCursorPosition();
    // The image is looked up by path beside the executable, so its file name has to follow the
    // application name.
    icon_cursor.insertImage(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                            + QCoreApplication::applicationName() + QStringLiteral("_icon.png"));

    const QString credit = QCoreApplication::translate("Avrel_about", "Author") + QStringLiteral(": <i>")
        + QCoreApplication::translate("Avrel_about", "The Avrel_Obj_List developers") + QStringLiteral("</i>");
    QTextCursor text_cursor = table->cellAt(0, 1).firstCursorPosition();
    // A translation has to keep the %1, where arg() puts the version. AVREL_VERSION must be a
    // string literal for QStringLiteral to accept it.
    const QString version = QCoreApplication::translate("Avrel_about", "Version %1").arg(QStringLiteral(AVREL_VERSION));
    text_cursor.insertHtml(QStringLiteral("<html><body><p><font size=+2><b>") + QStringLiteral("Avrel_Obj_List")
                           + QStringLiteral("<b></font></p><p>") + version + QStringLiteral("</p>")
                           + about_description() + QStringLiteral("<p align=right>") + credit
                           + QStringLiteral("</p></body></html>"));

    // The document is shown only once it is filled, and the old one is out of use before its
    // deferred deletion runs.
    page = new_page;
    setDocument(page);
}

void Avrel_about::resizeEvent(QResizeEvent *event)
{
    // The scroll area also forwards its viewport's resizes here; the
    // button is placed by the window's own size either way.
    const QSize window_size = size();
    QPushButton *close_button = form->Close;
    // Centred, 2 pixels above the lower edge: a 61 by 26 button in a 565 by 587 window goes to
    // (252, 559).
    close_button->move((window_size.width() - close_button->width()) / 2,
                       window_size.height() - close_button->height() - 2);
    QTextEdit::resizeEvent(event);
}

// Connected by its name in setupUi(). Hiding keeps the window and its page, so it can be shown
// again without a rebuild.
void Avrel_about::on_Close_clicked()
{
    hide();
}
