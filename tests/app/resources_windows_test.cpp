// What Windows reads from ferrolist.exe itself before it runs it: the
// version Explorer shows, the icon at each size the program ships, and a
// manifest the system accepts that brings version 6 of the common controls.
#include <windows.h>

#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <memory>
#include <vector>

#include "app_icon.h"

namespace {

// The built program's absolute path with backslashes, as a wide string for the Win32 calls below.
// Every test reads the .exe from disk this way, and none of them starts it.
const std::wstring kProgram = QFileInfo(QStringLiteral(FERROLIST_PROGRAM))
                                  .absoluteFilePath()
                                  .replace(QLatin1Char('/'), QLatin1Char('\\'))
                                  .toStdWString();

// The program's version block, empty when it has none.
QByteArray VersionBlock() {
    DWORD ignored = 0;
    // A size of zero means there is no version resource or the file could not be read; callers see
    // both as an empty block.
    const DWORD size = GetFileVersionInfoSizeW(kProgram.c_str(), &ignored);
    if (size == 0) return {};
    // The buffer must hold the whole block and outlive every use of it, because VerQueryValueW
    // hands back pointers into it rather than copies.
    QByteArray block(static_cast<qsizetype>(size), '\0');
    if (!GetFileVersionInfoW(kProgram.c_str(), 0, size, block.data())) return {};
    return block;
}

// A text of the version block, in U.S. English and UTF-16.
QString VersionText(const QByteArray& block, const wchar_t* name) {
    // For example, name L"ProductName" gives the key \StringFileInfo\040904B0\ProductName.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    // A missing key or an empty value reads as "(none)", so a failed QCOMPARE prints that instead
    // of an empty string.
    if (!VerQueryValueW(block.constData(), key.c_str(), &value, &length) || length == 0) {
        return QStringLiteral("(none)");
    }
    // fromWCharArray reads up to the first NUL, and left(length) keeps no more units than
    // VerQueryValueW reported.
    return QString::fromWCharArray(static_cast<const wchar_t*>(value)).left(length);
}

// The deleter lets TModule call FreeLibrary when it goes out of scope, including when a QVERIFY
// returns early.
struct TModuleFree {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using TModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, TModuleFree>;

// The program's resources, without running it.
TModule Resources() {
    // Loaded as a data file and image resource, the .exe is mapped only for its resources, so none
    // of its code runs. A failed load gives a null TModule, which iconAtEachSize checks.
    return TModule(LoadLibraryExW(kProgram.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

}  // namespace

class TResourcesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void version();
    void iconAtEachSize_data();
    void iconAtEachSize();
    void manifestBringsCommonControls6();
};

void TResourcesTest::version() {
    const QByteArray block = VersionBlock();
    QVERIFY2(!block.isEmpty(), "no version resource");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // L"\\" names the root block, whose value is the VS_FIXEDFILEINFO. The fixed pointer points
    // into block, which lives until the function ends.
    QVERIFY(VerQueryValueW(block.constData(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The signature shows that the root really holds a fixed file info and not some other data.
    QCOMPARE(fixed->dwSignature, DWORD{0xFEEF04BD});
    const auto dotted = [](DWORD high, DWORD low) {
        return QStringLiteral("%1.%2.%3.%4")
            .arg(HIWORD(high))
            .arg(LOWORD(high))
            .arg(HIWORD(low))
            .arg(LOWORD(low));
    };
    // Both comparisons need FERROLIST_VERSION to be exactly four dotted numbers.
    QCOMPARE(dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS),
             QStringLiteral(FERROLIST_VERSION));
    QCOMPARE(dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS),
             QStringLiteral(FERROLIST_VERSION));
    QCOMPARE(fixed->dwFileType, DWORD{VFT_APP});

    // Strings are read only from the U.S. English UTF-16 table, so a string stored under another
    // language reads as "(none)".
    QCOMPARE(VersionText(block, L"ProductName"), QStringLiteral("Ferrolist"));
    QCOMPARE(VersionText(block, L"FileVersion"), QStringLiteral(FERROLIST_VERSION));
    QCOMPARE(VersionText(block, L"ProductVersion"), QStringLiteral(FERROLIST_VERSION));
    QCOMPARE(VersionText(block, L"OriginalFilename"), QStringLiteral("ferrolist.exe"));
    QCOMPARE(VersionText(block, L"LegalCopyright"), QStringLiteral(FERROLIST_NOTICE));
    QVERIFY(VersionText(block, L"FileDescription").startsWith(QStringLiteral("Ferrolist: ")));
}

void TResourcesTest::iconAtEachSize_data() {
    QTest::addColumn<int>("size");
    // One row per size in kIconSizes, named like "32x32".
    for (int size : ferrolist::app::kIconSizes) QTest::addRow("%dx%d", size, size) << size;
}

// Explorer and the taskbar take the icon from the .exe; Qt gives IDI_ICON1 to
// its windows. At each size it is the picture the window shows.
void TResourcesTest::iconAtEachSize() {
    QFETCH(int, size);
    const TModule module = Resources();
    QVERIFY(module);
    // LoadImageW is asked for the icon at exactly size by size pixels from the group named
    // IDI_ICON1.
    const auto icon = static_cast<HICON>(
        LoadImageW(module.get(), L"IDI_ICON1", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    QVERIFY2(icon != nullptr, "no icon IDI_ICON1");
    // The icon is copied into a QImage before DestroyIcon. Converting both images to ARGB32 lets
    // pixel() values be compared directly.
    const QImage shown = QImage::fromHICON(icon).convertToFormat(QImage::Format_ARGB32);
    DestroyIcon(icon);
    const QImage expected = QImage(QStringLiteral(":/icons/ferrolist-%1.png").arg(size))
                                .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), QSize(size, size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
            // Transparent pixels have no colour to compare.
            if (qAlpha(a) == 0 && qAlpha(b) == 0) continue;
            QVERIFY2(a == b, qPrintable(QStringLiteral("pixel %1,%2: %3 in the .exe, %4 shown")
                                            .arg(x)
                                            .arg(y)
                                            .arg(a, 8, 16, QLatin1Char('0'))
                                            .arg(b, 8, 16, QLatin1Char('0'))));
        }
    }
}

// The manifest the program starts with (resource 1 of type 24) makes an
// activation context, in which comctl32.dll is the side-by-side assembly of
// the common controls of version 6.
void TResourcesTest::manifestBringsCommonControls6() {
    // Zero-initialised, then only cbSize, the flag and the two fields it makes valid are set. The
    // flag tells the system to read manifest resource 1 from the .exe itself.
    ACTCTXW settings{};
    settings.cbSize = sizeof(settings);
    settings.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    settings.lpSource = kProgram.c_str();
    settings.lpResourceName = MAKEINTRESOURCEW(1);
    // On failure, CreateActCtxW returns INVALID_HANDLE_VALUE, and GetLastError carries the reason
    // into the message.
    const HANDLE context = CreateActCtxW(&settings);
    QVERIFY2(context != INVALID_HANDLE_VALUE,
             qPrintable(
                 QStringLiteral("the system refuses the manifest: error %1").arg(GetLastError())));
    // The cookie pairs this activation with the DeactivateActCtx call below.
    ULONG_PTR cookie = 0;
    QVERIFY(ActivateActCtx(context, &cookie));
    ACTCTX_SECTION_KEYED_DATA found{};
    found.cbSize = sizeof(found);
    // With 0 and nullptr, the lookup searches the active context's DLL redirection section. It
    // succeeds only if the manifest brings in an assembly that supplies comctl32.dll.
    const bool redirected = FindActCtxSectionStringW(
        0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll", &found);
    QString identity;
    if (redirected) {
        // If the detailed information does not fit in 4096 bytes, QueryActCtxW fails and identity
        // stays empty, so the identity checks fail.
        std::vector<char> buffer(4096);
        SIZE_T needed = 0;
        // The roster index from the lookup selects which assembly of the context is described.
        DWORD index = found.ulAssemblyRosterIndex;
        if (QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext,
                         buffer.data(), buffer.size(), &needed)) {
            const auto* assembly =
                reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(
                    buffer.data());
            identity = QString::fromWCharArray(assembly->lpAssemblyEncodedAssemblyIdentity);
        }
    }
    // Deactivation and release come before the QVERIFY2 checks, since a failed check returns at
    // once and would leave the context active.
    DeactivateActCtx(0, cookie);
    ReleaseActCtx(context);
    QVERIFY2(redirected, "comctl32.dll is not taken from a side-by-side assembly");
    QVERIFY2(identity.startsWith(QStringLiteral("Microsoft.Windows.Common-Controls,")),
             qPrintable(identity));
    // Only the leading "6." of the version attribute is checked, so any version 6 passes.
    QVERIFY2(identity.contains(QStringLiteral("version=\"6.")), qPrintable(identity));
}

QTEST_MAIN(TResourcesTest)
#include "resources_windows_test.moc"
