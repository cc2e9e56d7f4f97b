// What only a POSIX system's files can be, in the window: FIFOs and device
// nodes, refused at once in English and German, and names holding '<' and
// '>', which no Windows name may hold. (The rest of the loads and of the
// boxes: load_test.cpp, error_box_test.cpp and translation_test.cpp.)
#include <sys/stat.h>

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "translations.h"
#include "window_fixture.h"

using namespace ferrolist::app;
using namespace ferrolist::app::testing;
using ferrolist::testing::DatFile;
using ferrolist::testing::TreeFile;

namespace {

QStringList NodeTexts(TWindow& window) {
    QStringList texts;
    for (std::size_t k = 0; k < window.form().ChannelTree().Size(); ++k)
        texts << window.Node(k).data().toString();
    return texts;
}

}  // namespace

class TPosixFilesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void specialFilesAreNotOpened_data();
    void specialFilesAreNotOpened();
    void fileDialogBoxesShowNamesAsText();
};

// A FIFO nobody writes to would keep the window waiting for good; it and a
// device are refused at once, and the list and the tree stay as they were.
void TPosixFilesTest::specialFilesAreNotOpened_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("tree");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("error");  // %1: the file's path
    const QString english = QStringLiteral("Cannot open file \"%1\". It is not a regular file.");
    for (const bool tree : {false, true}) {
        const char* side = tree ? "TREE" : "DAT";
        QTest::addRow("FIFO without a writer, %s", side) << "fifo" << tree << false << english;
        QTest::addRow("character device, %s", side) << "device" << tree << false << english;
    }
    QTest::newRow("FIFO without a writer, DAT, German")
        << "fifo" << false << true
        << QStringLiteral("Datei „%1“ kann nicht geöffnet werden. Das ist keine reguläre Datei.");
}

void TPosixFilesTest::specialFilesAreNotOpened() {
    QFETCH(QString, kind);
    QFETCH(bool, tree);
    QFETCH(bool, german);
    QFETCH(QString, error);
    std::unique_ptr<TTranslations> translations;
    if (german) translations = std::make_unique<TTranslations>(QLocale(QLocale::German));
    TWindow window;
    window.LoadDat(window.Write(QStringLiteral("list.dat"), DatFile(Lettered())));
    window.LoadTree(window.Write(QStringLiteral("list.tree"), TreeFile(LetteredTree())));
    QString path = window.PathOf(kind);
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        path = QStringLiteral("/dev/zero");
    }
    const QStringList rows = window.Rows();
    const QStringList nodes = NodeTexts(window);

    if (tree) {
        window.LoadTree(path);
    } else {
        window.LoadDat(path);
    }

    QCOMPARE(window.dialogs.errors, QStringList{error.arg(path)});
    QCOMPARE(window.Rows(), rows);
    QCOMPARE(NodeTexts(window), nodes);
}

// The file dialog's own box, asking before it replaces a file, names the
// file as it is too.
void TPosixFilesTest::fileDialogBoxesShowNamesAsText() {
    QTemporaryDir folder;
    const QString existing = folder.filePath(kMarkupName + QStringLiteral(".dvb"));
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TBoxText asked;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) return modal->close(), void();
        WhenModalOpens([&asked, dialog](QWidget* next) {
            if (next == dialog) return;  // the box is not open yet
            if (auto* box = qobject_cast<QMessageBox*>(next)) {
                asked = TextOf(box);
                box->button(QMessageBox::Yes)->click();
            } else {
                next->close();
            }
        });
        dialog->selectFile(existing);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    TFileDialog settings{TFileDialog::Kind::Save,
                         QStringLiteral("DVB98 (*.dvb)"),
                         QStringLiteral("dvb"),
                         QStringLiteral("NewList"),
                         {}};
    TQtDialogs dialogs;
    QVERIFY(dialogs.Execute(nullptr, settings));

    QCOMPARE(asked.box, Qt::PlainText);
    QCOMPARE(asked.label, Qt::PlainText);
    QVERIFY2(asked.text.startsWith(kMarkupName + QStringLiteral(".dvb")), qPrintable(asked.text));
    QCOMPARE(settings.fileName, existing);
}

QTEST_MAIN(TPosixFilesTest)
#include "posix_files_test.moc"
