// The window in German: the translation the build embeds, chosen by the
// locale, on the real widgets; the format core's messages in the error box;
// and a translation that keeps up with the texts it translates.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>
#include <memory>
#include <optional>

#include "dat_reader.h"
#include "error.h"
#include "filter_bar.h"
#include "translations.h"
#include "window_fixture.h"

using namespace ferrolist;
using namespace ferrolist::app;
using namespace ferrolist::app::testing;
using ferrolist::testing::DatFile;
using ferrolist::testing::DatFileWithCount;
using ferrolist::testing::TreeFile;

namespace {

// The locale every German case hands to TTranslations through Speak; the English cases build no
// TTranslations at all.
const QLocale kGerman(QLocale::German, QLocale::Germany);

// The places %1 to %9 a text holds, in order.
QStringList Places(const QString& text) {
    QStringList places;
    // Matches %1 to %9, and %n or %Ln for counted texts; a translation may reorder its places, so
    // the list is sorted before it is compared, e.g. "%2 of %1" gives ["%1", "%2"].
    const QRegularExpression place(QStringLiteral("%[1-9]|%L?n"));
    for (auto it = place.globalMatch(text); it.hasNext();) places << it.next().captured();
    places.sort();
    return places;
}

// One <message> of the translation source: finished stays true unless its <translation> carries a
// type attribute, and for a counted message the translation text stays empty while numerusForms
// holds the forms.
struct TTsMessage {
    QString context, source, translation;
    bool finished = true;
    // A text that counts (%Ln): its translation for one, then for many.
    QStringList numerusForms;
};

// Every message of the translation source, as lupdate wrote it and the
// translator edited it.
QList<TTsMessage> TsMessages() {
    // An unreadable file yields an empty list, which the size check of
    // translationIsCompleteAndKeepsItsPlaces then rejects.
    QFile file(QStringLiteral(FERROLIST_TS_FILE));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(&file);
    QList<TTsMessage> messages;
    QString context;
    std::optional<TTsMessage> message;
    bool numerus = false;
    // readNextStartElement stops at an end tag as well as at a start tag, so the loop goes on
    // until the whole document is read, and the body handles the token it stopped at.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (xml.isEndElement()) {
            // A message is stored when its end tag arrives and then forgotten, so a <source> or
            // <translation> outside any message is never attached to the previous one.
            if (xml.name() == u"message" && message) messages << *message;
            if (xml.name() == u"message") message.reset();
            xml.readNext();
            continue;
        }
        // Text, whitespace and comments between elements are stepped over.
        if (!xml.isStartElement()) {
            xml.readNext();
            continue;
        }
        // A context's <name> comes before its messages, so every message that follows takes this
        // context until the next <name>.
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            // The numerus attribute decides whether the text sits directly in <translation> or in
            // its <numerusform> children.
            message = TTsMessage{context, {}, {}, true, {}};
            numerus = xml.attributes().value(QStringLiteral("numerus")) == u"yes";
        } else if (xml.name() == u"source" && message) {
            message->source = xml.readElementText();
        } else if (xml.name() == u"translation" && message) {
            // lupdate marks open work with a type such as "unfinished", so any type attribute
            // means the message is not done.
            message->finished = xml.attributes().value(QStringLiteral("type")).isEmpty();
            // For a counted message the element holds child elements, which readElementText would
            // not read as text; left unread, the loop goes on into the <numerusform> children.
            if (!numerus) message->translation = xml.readElementText();
        } else if (xml.name() == u"numerusform" && message) {
            // Forms are kept in file order: for German the form for one, then the form for every
            // other count.
            message->numerusForms << xml.readElementText();
        }
    }
    return messages;
}

// The window's captions and texts that need no file.
struct TCaptions {
    // Texts read straight after the window is built, before any file is loaded.
    QStringList buttons, labels;
    QString datFilter, treeFilter, dvbFilter, saveName, about, status;
};

TCaptions CaptionsOf(TForm1& f) {
    TCaptions c;
    // The order here fixes the order of the buttons column in captions_data: load DAT, load TREE,
    // save, then select and clear for the list and for the tree.
    for (TBitBtn* b : {f.BtnLdDt, f.BtnLdTr, f.BtnSvDt, f.BtnSlDt, f.BtnClDt, f.BtnSlTr, f.BtnClTr})
        c.buttons << b->text();
    c.labels = {f.Label1->text(), f.Label2->text()};
    c.datFilter = f.ODD.filter;
    c.treeFilter = f.ODT.filter;
    c.dvbFilter = f.SD.filter;
    c.saveName = f.SD.fileName;
    c.about = f.Label3->text();
    c.status = f.Label4->text();
    return c;
}

}  // namespace

// Each test function sets the language with Speak and builds its own TWindow afterwards, so the
// window's texts are made in that language.
class TTranslationTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Drops the translations a German row made, so the next test function starts with no
    // TTranslations of its own.
    void cleanup() { translations_.reset(); }

    void localeChoosesTheLanguage_data();
    void localeChoosesTheLanguage();
    void qtTextsFollowWhereInstalled();
    void captions_data();
    void captions();
    void statusLineAfterALoad_data();
    void statusLineAfterALoad();
    void findPickAndWarnings_data();
    void findPickAndWarnings();
    void errorBoxOfAFailedLoad_data();
    void errorBoxOfAFailedLoad();
    void everyCoreTemplateIsTranslated();
    void translationIsCompleteAndKeepsItsPlaces();

  private:
    // English needs nothing loaded, so an English row leaves translations_ empty rather than
    // building a TTranslations for another locale.
    void Speak(bool german) {
        if (german) translations_ = std::make_unique<TTranslations>(kGerman);
    }
    std::unique_ptr<TTranslations> translations_;
};

void TTranslationTest::localeChoosesTheLanguage_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("german");
    // de_AT is German too: the language decides, not the country.
    QTest::newRow("de_DE") << QLocale(QStringLiteral("de_DE")) << true;
    QTest::newRow("de_AT") << QLocale(QStringLiteral("de_AT")) << true;
    QTest::newRow("en_US") << QLocale(QStringLiteral("en_US")) << false;
    // A language with no translation, and the C locale, fall back to the English source texts.
    QTest::newRow("fr_FR") << QLocale(QStringLiteral("fr_FR")) << false;
    QTest::newRow("C") << QLocale::c() << false;
}

void TTranslationTest::localeChoosesTheLanguage() {
    QFETCH(QLocale, locale);
    QFETCH(bool, german);
    const TTranslations translations(locale);
    QCOMPARE(translations.Window(), german);
    // The lookup uses the window class's context, so it shows whether the embedded translation was
    // installed for the application as a whole.
    QCOMPARE(QCoreApplication::translate("ferrolist::app::TForm1", "Save"),
             german ? QStringLiteral("Speichern") : QStringLiteral("Save"));
    // Without the window's translation, Qt's own translation is not loaded either.
    if (!german) QVERIFY(!translations.Qt());
}

// Dialog buttons and key names come from Qt's own translation, which only
// some machines have.
void TTranslationTest::qtTextsFollowWhereInstalled() {
    // Qt() must report exactly whether Qt's German file exists in Qt's translations directory; the
    // texts that come from it are checked only where it does.
    const bool installed = QFile::exists(QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                                             .filePath(QStringLiteral("qtbase_de.qm")));
    Speak(true);
    QCOMPARE(translations_->Qt(), installed);
    if (!installed) QSKIP("Qt's German translation is not installed here");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    // The native name of the Ctrl key comes from Qt's translation, not from the program's.
    QCOMPARE(QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText),
             QStringLiteral("Strg+S"));
}

void TTranslationTest::captions_data() {
    QTest::addColumn<bool>("german");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("labels");
    // Compared in order: the DAT filter, the TREE filter, the save filter, and the name the save
    // dialog proposes.
    QTest::addColumn<QStringList>("dialogs");  // filters, then the proposed name
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("status");
    QTest::newRow("English")
        << false << QStringList{"Load DAT file",   "Load TREE file", "Save",           "Select all",
                                "Clear selection", "Select all",     "Clear selection"}
        << QStringList{"DAT file:", "TREE file:"}
        << QStringList{"DAT files (*.dat)", "TREE files (*.tree)", "DVB98 (*.dvb)", "NewList"}
        << "\n\rFree software, no warranty\n\rby the Ferrolist authors"
        << "No DAT file loaded\nNo TREE file loaded\nSave writes nothing: no node is selected";
    QTest::newRow("German") << true
                            << QStringList{"DAT-Datei laden", "TREE-Datei laden", "Speichern",
                                           "Alle auswählen",  "Auswahl aufheben", "Alle auswählen",
                                           "Auswahl aufheben"}
                            << QStringList{"DAT-Datei:", "TREE-Datei:"}
                            << QStringList{"DAT-Dateien (*.dat)", "TREE-Dateien (*.tree)",
                                           "DVB98 (*.dvb)", "NeueListe"}
                            << "\n\rFreie Software, ohne Gewähr\n\rvon den Ferrolist-Autoren"
                            << "Keine DAT-Datei geladen\nKeine TREE-Datei geladen\n"
                               "Speichern schreibt nichts: Kein Knoten ist ausgewählt";
}

void TTranslationTest::captions() {
    QFETCH(bool, german);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, dialogs);
    QFETCH(QString, notice);
    QFETCH(QString, status);
    // Speak comes before the window is built, since the window's texts are read as built.
    Speak(german);
    TWindow window;
    const TCaptions c = CaptionsOf(window.form());
    QCOMPARE(c.buttons, buttons);
    QCOMPARE(c.labels, labels);
    QCOMPARE((QStringList{c.datFilter, c.treeFilter, c.dvbFilter, c.saveName}), dialogs);
    QVERIFY2(c.about.endsWith(notice), qPrintable(c.about));
    QCOMPARE(c.status, status);
    // A caption too wide for its button wraps, as "Select all" in German.
    QCOMPARE(window.form().BtnSlDt->captionLines(), german ? 2 : 1);
    QCOMPARE(window.form().BtnSlDt->wordWrap(), german);
    // The dialogs the window runs show the translated filters.
    window.dialogs.Cancel();
    window.Click(window.form().BtnLdDt);
    // dialogs.front() is the DAT filter, the one the load button's dialog must show.
    QCOMPARE(window.dialogs.shown.back().filter, dialogs.front());
}

void TTranslationTest::statusLineAfterALoad_data() {
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("status");
    // Five entries are the two groups and three channels, at 64 bytes each: 5 × 64 = 320; the
    // title gives no entry, the forty-unit name is the one shortened and the Greek name is the one
    // changed.
    QTest::newRow("English") << false
                             << "list.dat: 3 channels\n"
                                "list.tree: 2 groups, 3 channel nodes, 1 reference matching no "
                                "channel\n"
                                "Save writes 5 entries (2 groups, 3 channels), 320 bytes; 1 name "
                                "shortened, 1 changed";
    QTest::newRow("German") << true
                            << "list.dat: 3 Kanäle\n"
                               "list.tree: 2 Gruppen, 3 Kanalknoten, 1 Verweis ohne passenden "
                               "Kanal\n"
                               "Speichern schreibt 5 Einträge (2 Gruppen, 3 Kanäle), 320 Bytes; "
                               "1 Name gekürzt, 1 geändert";
}

// The tree's "Select all" over a channel with a long name and one with a
// character above U+00FF; the tooltips of the nodes say the same.
void TTranslationTest::statusLineAfterALoad() {
    QFETCH(bool, german);
    QFETCH(QString, status);
    Speak(german);
    TWindow window;
    const std::vector<DatChannel> channels = {
        Channel(1, u"Nordlicht"), Channel(2, u"\u0395\u03A1\u03A41"),
        Channel(3, u"A channel name that is forty units long.")};
    window.LoadDat(window.Write(QStringLiteral("list.dat"), DatFile(channels)));
    window.LoadTree(
        window.Write(QStringLiteral("list.tree"),
                     TreeFile(Tree(u"Sat", {{u"News",
                                             {FullRefOf(channels[0]), FullRefOf(channels[1]),
                                              FullRefOf(Channel(99, u"gone"))}},
                                            {u"More", {FullRefOf(channels[2])}}}))));
    window.Click(window.form().BtnSlTr);
    QCOMPARE(window.form().Label4->text(), status);
    // In flat order node 3 is the Greek channel: 0 Sat, 1 News, 2 Nordlicht, 3 ΕΡΤ1.
    const QString tip = window.Node(3).data(Qt::ToolTipRole).toString();
    QVERIFY2(tip.startsWith(german ? u"Angezeigt: " : u"Shown: "), qPrintable(tip));
    // Beside the shown and saved names, a channel's tooltip also carries its frequency, in the
    // same language.
    QVERIFY2(tip.contains(german ? u"Frequenz: " : u"Frequency: "), qPrintable(tip));
    QVERIFY(window.dialogs.errors.isEmpty());
}

void TTranslationTest::findPickAndWarnings_data() {
    QTest::addColumn<bool>("german");
    QTest::addColumn<QStringList>("choices");  // the first item of each filter choice
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("filtered");  // the status line's last line, filtered
    QTest::addColumn<QString>("warning");   // its last line for a channel alone
    QTest::addColumn<QString>("question");  // the start of the empty save's question
    QTest::newRow("English") << false
                             << QStringList{"Free/scrambled", "TV/radio", "Position", "H/V",
                                            "Grouping"}
                             << "Find (Ctrl+F)"
                             << "Showing 1 of 3 channels and 3 of 4 nodes; "
                             << "Warning: 1 channel will come before any group entry"
                             << "Save writes nothing";
    QTest::newRow("German") << true
                            << QStringList{"Frei/verschlüsselt", "TV/Radio", "Position", "H/V",
                                           "Gruppierung"}
                            << "Suchen (Strg+F)"
                            << "Angezeigt: 1 / 3 Kanäle und 3 / 4 Knoten; "
                            << "Warnung: 1 Kanal ohne Gruppeneintrag davor"
                            << "Speichern schreibt nichts";
}

// The filter row, the status line's filter and placement lines, and the
// question of an empty save, in the window's language.
void TTranslationTest::findPickAndWarnings() {
    QFETCH(bool, german);
    QFETCH(QStringList, choices);
    QFETCH(QString, placeholder);
    QFETCH(QString, filtered);
    QFETCH(QString, warning);
    QFETCH(QString, question);
    Speak(german);
    TWindow window;
    // The filter row's five choice boxes are checked by their first item, which names what the box
    // filters by.
    const TFilterBar& bar = *window.form().FilterBar;
    QStringList first;
    for (const QComboBox* choice :
         {bar.CbAccess, bar.CbKind, bar.CbPosition, bar.CbPolarisation, bar.CbGrouping})
        first << choice->itemText(0);
    QCOMPARE(first, choices);
    QCOMPARE(bar.EdFind->placeholderText(), placeholder);

    const std::vector<DatChannel> channels = {Channel(1, u"Nordlicht"), Channel(2, u"Polar"),
                                              Channel(3, u"Morgen")};
    window.LoadDat(window.Write(QStringLiteral("list.dat"), DatFile(channels)));
    window.LoadTree(window.Write(
        QStringLiteral("list.tree"),
        TreeFile(Tree(u"Sat", {{u"News", {FullRefOf(channels[0]), FullRefOf(channels[1])}}}))));
    // Node 2 is Nordlicht; selected without its group, it would come before any group entry, hence
    // the warning.
    window.ClickNode(2);
    QVERIFY2(window.form().Label4->text().endsWith(warning),
             qPrintable(window.form().Label4->text()));
    // "nord" keeps one of the three channels; of the four nodes Sat, News, Nordlicht and Polar,
    // three stay shown.
    QTest::keyClicks(bar.EdFind, QStringLiteral("nord"));
    // QTRY waits, since the filter line may appear only after the typed text has been handled.
    QTRY_VERIFY2(window.form().Label4->text().contains(filtered),
                 qPrintable(window.form().Label4->text()));
    // With nothing selected, the save does not write at once but asks one question, recorded by
    // the fixture.
    window.Click(window.form().BtnClTr);
    window.Save(window.PathOf(QStringLiteral("empty.dvb")));
    QCOMPARE(window.dialogs.questions.size(), 1);
    QVERIFY2(window.dialogs.questions[0].startsWith(question),
             qPrintable(window.dialogs.questions[0]));
    QVERIFY(window.dialogs.errors.isEmpty());
}

void TTranslationTest::errorBoxOfAFailedLoad_data() {
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");  // %1: the file's path
    // kMaxEntries appears in the message as a plain number, so it is inserted as text into both
    // languages' expected messages.
    const QString all = QString::number(dat::kMaxEntries);
    // The system's reason stays in the system's language.
    QTest::newRow("English, missing file")
        << false << "missing" << QStringLiteral("Cannot open file \"%1\". ") + NoSuchFile();
    QTest::newRow("German, missing file")
        << true << "missing"
        << QStringLiteral("Datei „%1“ kann nicht geöffnet werden. ") + NoSuchFile();
    QTest::newRow("English, negative count") << false << "negative"
                                             << "Range check error.";
    QTest::newRow("German, negative count") << true << "negative"
                                            << "Fehler bei Bereichsprüfung.";
    QTest::newRow("English, count beyond memory")
        << false << "huge"
        << "Out of memory: the header of \"%1\" counts 2147483647 channels, but a channel table "
           "holds at most " +
               all + "; the file's 20 bytes could hold 0 records of 876 bytes.";
    QTest::newRow("German, count beyond memory")
        << true << "huge"
        << "Zu wenig Arbeitsspeicher: Der Kopf von „%1“ zählt 2147483647 Kanäle, eine "
           "Kanaltabelle fasst aber höchstens " +
               all + "; die 20 Bytes der Datei könnten 0 Datensätze zu je 876 Bytes fassen.";
}

// A path whose name holds places of its own is shown as it is.
void TTranslationTest::errorBoxOfAFailedLoad() {
    QFETCH(bool, german);
    QFETCH(QString, kind);
    QFETCH(QString, error);
    Speak(german);
    TWindow window;
    // The file name holds %2 and %1 itself, so a message that filled its places one after another
    // would alter the path.
    const QString name = QStringLiteral("%2 list %1.dat");
    QString path = window.PathOf(name);
    if (kind == "negative") {
        // A header counting -1 channels.
        path = window.Write(name, DatFileWithCount(-1, {}));
    } else if (kind == "huge") {
        path = window.Write(name, DatFileWithCount(2147483647, {}));
    }
    window.LoadDat(path);
    // QString::replace does not scan the text it inserts, so the %1 and %2 inside the shown path
    // stay in the expected message as they are.
    QCOMPARE(window.dialogs.errors,
             QStringList{QString(error).replace(QStringLiteral("%1"), Shown(path))});
}

// Each template of the format core has a German text of its own in the
// compiled translation, with the same places.
void TTranslationTest::everyCoreTemplateIsTranslated() {
    Speak(true);
    QVERIFY(translations_->Window());
    // Guards against a list that is empty or nearly so, which would let the loop pass without
    // checking anything.
    QVERIFY(msg::Templates().size() > 10);
    for (const char* templateText : msg::Templates()) {
        const QString english = QString::fromUtf8(templateText);
        const QString german = QCoreApplication::translate(msg::kContext, templateText);
        // A template with no German text comes back unchanged from translate.
        QVERIFY2(german != english, templateText);
        // The same sorted places in both, so each argument still finds its place in the German
        // text.
        QCOMPARE(Places(german), Places(english));
    }
}

// No message waits for its translation, every translation keeps the places
// of its source, and the compiled file holds what the source says. (The
// test translations_up_to_date finds texts of the program missing from it.)
void TTranslationTest::translationIsCompleteAndKeepsItsPlaces() {
    const QList<TTsMessage> messages = TsMessages();
    // Fewer messages than this means the source file was missing or read wrongly, since TsMessages
    // returns an empty list when the file cannot be opened.
    QVERIFY(messages.size() > 50);
    Speak(true);
    for (const TTsMessage& m : messages) {
        // Names the failing message by its context and source text.
        const QByteArray what = (m.context + QStringLiteral(": ") + m.source).toUtf8();
        if (!m.numerusForms.isEmpty()) {
            // German has a form for one and one for every other count.
            QVERIFY2(m.finished && m.numerusForms.size() == 2, what.constData());
            // n = 1 selects the form for one and n = 2 the form for many; for such small counts
            // %Ln becomes the plain digit, as QString::number gives it.
            for (int n = 1; n <= 2; ++n) {
                const QString form = m.numerusForms[n - 1];
                QVERIFY2(!form.isEmpty() && Places(form) == Places(m.source), what.constData());
                QCOMPARE(QCoreApplication::translate(m.context.toUtf8().constData(),
                                                     m.source.toUtf8().constData(), nullptr, n),
                         QString(form).replace(QStringLiteral("%Ln"), QString::number(n)));
            }
            continue;
        }
        // An unfinished or empty translation would leave the English text on screen.
        QVERIFY2(m.finished && !m.translation.isEmpty(), what.constData());
        QVERIFY2(Places(m.translation) == Places(m.source), what.constData());
        // The compiled translation must return exactly the text of the source, so a compiled file
        // older than its source fails here.
        QCOMPARE(QCoreApplication::translate(m.context.toUtf8().constData(),
                                             m.source.toUtf8().constData()),
                 m.translation);
    }
}

QTEST_MAIN(TTranslationTest)
#include "translation_test.moc"
