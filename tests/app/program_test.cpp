// The built window program on its command line: --help and --version answer
// on standard output without a display, and an unknown option is a usage
// error.
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The program's file name (ferrolist.exe on Windows), as its usage line
// ends with it.
const QString kProgramName = QFileInfo(QStringLiteral(FERROLIST_PROGRAM)).fileName();

struct TRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs the program with no display, in the locale lang. With the xcb
// platform chosen, a program that made its application window object would
// fail at once.
TRun Run(const QStringList& arguments, const QString& platform,
         const QString& lang = u"C.UTF-8"_s) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, platform);
    for (const QString& name : {u"LANGUAGE"_s, u"LC_ALL"_s, u"LC_MESSAGES"_s})
        environment.remove(name);
    environment.insert(u"LANG"_s, lang);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(FERROLIST_PROGRAM), arguments);
    constexpr int kWaitMs = 60'000;
    if (!program.waitForFinished(kWaitMs)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    TRun run;
    run.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

}  // namespace

class TProgramTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void unknownOption_data();
    void unknownOption();
    void germanLocaleSpeaksGerman();
};

void TProgramTest::helpAndVersionNeedNoDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("help");
    QTest::newRow("--help") << QStringList{"--help"} << true;
    QTest::newRow("-h") << QStringList{"-h"} << true;
    QTest::newRow("--help beside files and an unknown option")
        << QStringList{"a.dat", "--bogus", "--help"} << true;
    QTest::newRow("--help after Qt's own options")
        << QStringList{"-platform", "xcb", "--help"} << true;
    QTest::newRow("--version") << QStringList{"--version"} << false;
    QTest::newRow("-v") << QStringList{"-v"} << false;
    QTest::newRow("--version beside files") << QStringList{"b.tree", "--version", "a.dat"} << false;
}

void TProgramTest::helpAndVersionNeedNoDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, help);
    const TRun run = Run(arguments, u"xcb"_s);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    if (help) {
        const QStringList lines = run.out.split(u'\n');
        QVERIFY2(lines.front().startsWith(u"Usage: "_s), qPrintable(run.out));
        QVERIFY2(lines.front().endsWith(kProgramName + u" [options] [FILE.dat] [FILE.tree]"_s),
                 qPrintable(lines.front()));
        for (const QString& option : {u"-h, --help"_s, u"-v, --version"_s})
            QVERIFY2(run.out.contains(option), qPrintable(run.out));
        QVERIFY2(!run.out.contains(u"--help-all"_s), qPrintable(run.out));
        QVERIFY(run.out.endsWith(u'\n'));
    } else {
        QCOMPARE(run.out,
                 u"Ferrolist " FERROLIST_VERSION
                 "\nCopyright (c) 2026 The Ferrolist authors. Released under the MIT License.\n"_s);
    }
}

void TProgramTest::unknownOption_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("option");
    QTest::newRow("long") << QStringList{"--bogus"} << "bogus";
    QTest::newRow("short, among files") << QStringList{"a.dat", "-x", "b.tree"} << "x";
}

// Reported once Qt has taken its own options off the line, before the
// window opens: Qt's platform must be there, here the offscreen one.
void TProgramTest::unknownOption() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, option);
    const TRun run = Run(arguments, u"offscreen"_s);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.endsWith(u"ferrolist: Unknown option '%1'.\n"
                              u"Try 'ferrolist --help' for more information.\n"_s.arg(option)),
             qPrintable(run.err));
}

// The same program in German, chosen by the locale alone.
void TProgramTest::germanLocaleSpeaksGerman() {
    const TRun help = Run({u"--help"_s}, u"xcb"_s, u"de_DE.UTF-8"_s);
    QCOMPARE(help.status, 0);
    QVERIFY2(help.out.contains(
                 u"Wandelt eine DAT-Kanaldatei und eine TREE-Datei in eine DVB98-Kanalliste um."_s),
             qPrintable(help.out));
    // Qt's own words ("Usage", "options") are German where Qt's translation is installed.
    QVERIFY2(help.out.split(u'\n').front().endsWith(u" [DATEI.dat] [DATEI.tree]"_s),
             qPrintable(help.out));
    const TRun unknown = Run({u"--bogus"_s}, u"offscreen"_s, u"de_DE.UTF-8"_s);
    QCOMPARE(unknown.status, 2);
    QVERIFY2(
        unknown.err.endsWith(u"\u201Eferrolist --help\u201C liefert weitere Informationen.\n"_s),
        qPrintable(unknown.err));
}

QTEST_GUILESS_MAIN(TProgramTest)
#include "program_test.moc"
