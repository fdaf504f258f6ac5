// Reads the resources back out of the built Sorvane.exe and checks them against what the window needs:
// every control of both dialogs, the menu, the accelerators, the icon, the version block and the manifest.
#include <windows.h>
#include <stdint.h>
#include <string.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "resource.h"
#include "version.h"

// Set by main from the command line before any test runs. The tests read the built programs at
// these paths, not this test's own resources.
static std::string g_exePath;
static std::string g_cliPath;

namespace {

// UTF-16 from a resource, as code page 932 text to compare with this file's literals.
std::string Cp932(const WCHAR* text, int length = -1)
{
    // A text that does not fit makes the conversion fail with 0, which comes back as an empty
    // string. With length -1 the count includes the terminator, so "OK" gives 3 and is cut to 2.
    char out[1024] = "";
    int n = WideCharToMultiByte(932, 0, text, length, out, sizeof out - 1, NULL, NULL);
    if (length == -1 && n > 0) n--;
    return std::string(out, n > 0 ? n : 0);
}

// One resource as it lies in the loaded module. data stays null when nothing was found, and
// otherwise is valid only until the module is freed.
struct Resource {
    const BYTE* data = nullptr;
    DWORD size = 0;
};

// Loads the program once for the whole suite and shares the module among the tests, which only
// read from it.
class ResourcesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Mapped as data, so its resources can be read without running any of its code.
        module_ = LoadLibraryExA(g_exePath.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    }
    static void TearDownTestSuite()
    {
        if (module_) FreeLibrary(module_);
        module_ = NULL;
    }
    // A fatal failure in SetUp skips the test's body, so no test goes on to search a null module.
    void SetUp() override { ASSERT_TRUE(module_ != NULL) << "cannot load " << g_exePath; }

    Resource Find(LPCSTR type, LPCSTR name, WORD language)
    {
        Resource found;
        HRSRC info = FindResourceExA(module_, type, name, language);
        if (!info) return found;
        // LockResource only turns the handle into a pointer; there is nothing to unlock or free
        // afterwards.
        found.data = (const BYTE*)LockResource(LoadResource(module_, info));
        found.size = SizeofResource(module_, info);
        return found;
    }

    static HMODULE module_;
};

HMODULE ResourcesTest::module_ = NULL;

const WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN);  // 0x0411
const WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);      // 0x0409

// A walk through a resource's bytes.
struct Reader {
    const BYTE* base;
    size_t at;
    size_t size;
    bool overrun = false;

    // Copies the bytes out, so the field need not be aligned for its type. Past the end it returns
    // zero, moves to the end and sets overrun, which stays set. A caller can therefore read a
    // whole structure and check once: with 2 bytes left, a DWORD gives 0 and so does each
    // non-empty read after it.
    template <typename T> T Take()
    {
        T value{};
        if (at + sizeof(T) > size) {
            overrun = true;
            at = size;
            return value;
        }
        memcpy(&value, base + at, sizeof(T));
        at += sizeof(T);
        return value;
    }
    std::wstring TakeString()
    {
        std::wstring text;
        // The terminator is consumed but not kept. At an overrun Take gives 0, which ends the loop
        // as well.
        for (WCHAR c; !overrun && (c = Take<WCHAR>()) != 0;) text += c;
        return text;
    }
    // A name or an ordinal: 0 for none, FFFF and a number, or a string.
    std::string TakeNameOrOrdinal()
    {
        WORD first = Take<WORD>();
        if (first == 0) return "";
        if (first == 0xFFFF) return "#" + std::to_string(Take<WORD>());
        // The word was already the first character of a string, so it is given back. For "MENU"
        // the first read takes the M, and TakeString then starts on it again.
        at -= sizeof(WORD);
        return Cp932(TakeString().c_str());
    }
    // Rounds up to a multiple of n counted from the start of the resource: with n = 4, 29 becomes
    // 32 and 32 stays 32.
    void AlignTo(size_t n) { at = (at + n - 1) / n * n; }
};

struct Control {
    DWORD id;
    std::string className;  // "#128" button, "#129" edit, "#130" static
    std::string text;
    short x, y, cx, cy;
    DWORD style;
    DWORD exStyle;
};

// The font fields stay zero or empty when the template has no DS_SETFONT.
struct Dialog {
    DWORD style, exStyle;
    short x, y, cx, cy;
    std::string menu, className, caption, font;
    WORD pointSize, weight;
    BYTE italic, charset;
    std::vector<Control> controls;
    bool overrun;
};

// Reads an extended dialog template field by field in its stored order. Nothing in the data names
// the fields, so one read that is missing or of the wrong size shifts all that follow.
Dialog ParseDialog(const Resource& resource)
{
    Dialog dialog{};
    Reader r{resource.data, 0, resource.size};
    // These two words mark the extended form. They are EXPECTs because a fatal assertion can't be
    // used in a function that returns a value.
    EXPECT_EQ(r.Take<WORD>(), 1) << "not an extended template";
    EXPECT_EQ(r.Take<WORD>(), 0xFFFF) << "not an extended template";
    r.Take<DWORD>();  // help id
    // The extended form stores the extended style before the style, the reverse of the plain one.
    dialog.exStyle = r.Take<DWORD>();
    dialog.style = r.Take<DWORD>();
    WORD count = r.Take<WORD>();
    dialog.x = r.Take<short>();
    dialog.y = r.Take<short>();
    dialog.cx = r.Take<short>();
    dialog.cy = r.Take<short>();
    dialog.menu = r.TakeNameOrOrdinal();
    dialog.className = r.TakeNameOrOrdinal();
    dialog.caption = Cp932(r.TakeString().c_str());
    // The font fields are stored only when this style is set. Reading them regardless would eat
    // into the first control.
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = r.Take<WORD>();
        dialog.weight = r.Take<WORD>();
        dialog.italic = r.Take<BYTE>();
        dialog.charset = r.Take<BYTE>();
        dialog.font = Cp932(r.TakeString().c_str());
    }
    // Stopping at an overrun keeps a wrong count from filling the list with empty controls.
    for (WORD i = 0; i < count && !r.overrun; i++) {
        // Each control starts on a 4-byte boundary, while the strings before it can end on any
        // even offset.
        r.AlignTo(4);
        Control control{};
        r.Take<DWORD>();  // help id
        control.exStyle = r.Take<DWORD>();
        control.style = r.Take<DWORD>();
        control.x = r.Take<short>();
        control.y = r.Take<short>();
        control.cx = r.Take<short>();
        control.cy = r.Take<short>();
        control.id = r.Take<DWORD>();
        control.className = r.TakeNameOrOrdinal();
        control.text = r.TakeNameOrOrdinal();
        // The number of creation data bytes that follow the control. They are skipped so that the
        // next control is found.
        WORD extra = r.Take<WORD>();
        r.at += extra;
        dialog.controls.push_back(control);
    }
    dialog.overrun = r.overrun;
    return dialog;
}

const DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL | ES_READONLY;
const DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
const DWORD kText = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
// Ids in an extended template are DWORDs, so the -1 of a plain label is compared as 0xFFFFFFFF.
const DWORD kNone = (DWORD)IDC_STATIC;

// What a control must be. There is no field for the extended style, because ExpectControls
// requires it to be 0 for every control.
struct ExpectedControl {
    DWORD id;
    const char* className;
    const char* text;
    short x, y, cx, cy;
    DWORD style;
};

// A slot's four controls in template order: name box, 書き込み, 保存, number box; dx 174 right, dy 41 per row.
#define SLOT_CONTROLS(k, dx, dy)                                                                   \
    {IDC_SLOT##k##_NAME, "#129", "", 59 + dx, 20 + dy, 116, 12, kEdit},                         \
    {IDC_SLOT##k##_WRITE, "#128", "書き込み", 125 + dx, 37 + dy, 50, 14, kButton},              \
    {IDC_SLOT##k##_SAVE, "#128", "保存", 70 + dx, 37 + dy, 50, 14, kButton},                    \
    {IDC_SLOT##k##_NUMBER, "#129", "", 15 + dx, 20 + dy, 39, 12, kEdit}

// Kept in template order, which is also the tab order, because the comparison goes by position.
// The macro leaves out the 削除 buttons since the template has them at the end. They follow the same
// steps: slot 4's is at 15 + 174 = 189 and 37 + 41 = 78.
const ExpectedControl kMainControls[] = {
    SLOT_CONTROLS(1, 0, 0),
    {kNone, "#130", "クエスト番号", 15, 7, 40, 8, kText},
    {kNone, "#130", "クエスト名", 60, 7, 115, 8, kText},
    SLOT_CONTROLS(2, 174, 0),
    {kNone, "#130", "クエスト番号", 189, 7, 40, 8, kText},
    {kNone, "#130", "クエスト名", 235, 7, 115, 8, kText},
    {kNone, "#130", "1.", 7, 22, 8, 8, kText},
    {kNone, "#130", "2.", 181, 22, 8, 8, kText},
    SLOT_CONTROLS(3, 0, 41),
    SLOT_CONTROLS(4, 174, 41),
    {kNone, "#130", "3.", 7, 63, 8, 8, kText},
    {kNone, "#130", "4.", 181, 63, 8, 8, kText},
    SLOT_CONTROLS(5, 0, 82),
    SLOT_CONTROLS(6, 174, 82),
    {kNone, "#130", "5.", 7, 104, 8, 8, kText},
    {kNone, "#130", "6.", 181, 104, 8, 8, kText},
    {IDC_SLOT1_DELETE, "#128", "削除", 15, 37, 50, 14, kButton},
    {IDC_SLOT2_DELETE, "#128", "削除", 189, 37, 50, 14, kButton},
    {IDC_SLOT3_DELETE, "#128", "削除", 15, 78, 50, 14, kButton},
    {IDC_SLOT4_DELETE, "#128", "削除", 189, 78, 50, 14, kButton},
    {IDC_SLOT5_DELETE, "#128", "削除", 15, 119, 50, 14, kButton},
    {IDC_SLOT6_DELETE, "#128", "削除", 189, 119, 50, 14, kButton},
};

// For a static control with SS_ICON the text is the name of the icon resource, not something to
// show. The version line is written out here, so it has to be changed by hand along with the
// dialog.
const ExpectedControl kAboutControls[] = {
    {IDOK, "#128", "OK", 163, 34, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {kNone, "#130", "ICON", 7, 7, 20, 20, WS_CHILD | WS_VISIBLE | SS_ICON},
    {kNone, "#130", "Sorvane Ver 1.10", 40, 7, 167, 8, kText},
    {kNone, "#130", SORVANE_COPYRIGHT, 40, 18, 166, 8, kText},
};

// N comes from the array itself. The sizes are compared first with a fatal assertion, since the
// loop indexes the parsed controls by N.
template <size_t N> void ExpectControls(const Dialog& dialog, const ExpectedControl (&expected)[N])
{
    ASSERT_EQ(dialog.controls.size(), N);
    for (size_t i = 0; i < N; i++) {
        const Control& got = dialog.controls[i];
        const ExpectedControl& want = expected[i];
        std::string where = "control " + std::to_string(i + 1) + " (" + want.text + ", " + std::to_string(want.id) + ")";
        EXPECT_EQ(got.id, want.id) << where;
        EXPECT_EQ(got.className, want.className) << where;
        EXPECT_EQ(got.text, want.text) << where;
        // Compared as one tuple, so a failure prints the whole rectangle instead of a single
        // number.
        EXPECT_EQ(std::make_tuple(got.x, got.y, got.cx, got.cy), std::make_tuple(want.x, want.y, want.cx, want.cy))
            << where;
        EXPECT_EQ(got.style, want.style) << where << std::hex << ": 0x" << got.style << " want 0x" << want.style;
        EXPECT_EQ(got.exStyle, 0u) << where;
    }
}

TEST_F(ResourcesTest, MainWindowTemplate)
{
    Resource resource = Find(RT_DIALOG, IDD_MAIN, kJapanese);
    ASSERT_TRUE(resource.data != nullptr);
    Dialog dialog = ParseDialog(resource);
    EXPECT_FALSE(dialog.overrun);
    EXPECT_EQ(dialog.style,
              (DWORD)(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT | DS_CENTER));
    // A modeless dialog without this style stays hidden until code shows it. The exact comparison
    // above covers it too; this line names the requirement on its own.
    EXPECT_EQ(dialog.style & WS_VISIBLE, 0u);
    // Windows sends WM_DROPFILES only to a window that accepts files. The drop tests hand the
    // message to the procedure themselves, so they would not notice if this style were lost.
    EXPECT_EQ(dialog.exStyle, (DWORD)WS_EX_ACCEPTFILES);
    EXPECT_EQ(std::make_tuple(dialog.x, dialog.y, dialog.cx, dialog.cy), std::make_tuple(0, 0, 357, 140));
    EXPECT_EQ(dialog.menu, "MENU");
    EXPECT_EQ(dialog.className, "");
    EXPECT_EQ(dialog.caption, "Sorvane");
    EXPECT_EQ(dialog.font, "MS UI Gothic");
    EXPECT_EQ(dialog.pointSize, 9);
    EXPECT_EQ(dialog.weight, 400);
    EXPECT_EQ(dialog.italic, 0);
    EXPECT_EQ(dialog.charset, SHIFTJIS_CHARSET);
    ExpectControls(dialog, kMainControls);
}

TEST_F(ResourcesTest, AboutBoxTemplate)
{
    Resource resource = Find(RT_DIALOG, IDD_ABOUT, kJapanese);
    ASSERT_TRUE(resource.data != nullptr);
    Dialog dialog = ParseDialog(resource);
    EXPECT_FALSE(dialog.overrun);
    EXPECT_EQ(dialog.style, (DWORD)(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(dialog.exStyle, 0u);
    EXPECT_EQ(std::make_tuple(dialog.x, dialog.y, dialog.cx, dialog.cy), std::make_tuple(0, 0, 220, 55));
    EXPECT_EQ(dialog.menu, "");
    EXPECT_EQ(dialog.caption, "バージョン情報");
    EXPECT_EQ(dialog.font, "MS UI Gothic");
    EXPECT_EQ(dialog.pointSize, 9);
    EXPECT_EQ(dialog.weight, 400);
    EXPECT_EQ(dialog.charset, SHIFTJIS_CHARSET);
    ExpectControls(dialog, kAboutControls);
}

// One line per entry: "popup text" followed by its items, "item id text", or "separator", each with "end" when it
// is the last of its list.
void ReadMenuList(Reader* r, std::vector<std::string>* entries)
{
    for (;;) {
        WORD flags = r->Take<WORD>();
        // At the end of the data Take gives 0, which never carries MF_END, so without this check
        // the loop would not stop.
        if (r->overrun) return;
        std::string entry;
        bool popup = (flags & MF_POPUP) != 0;
        if (popup) {
            entry = "popup " + Cp932(r->TakeString().c_str());
        } else {
            // Only an item has an id; for a popup the text follows the flags at once.
            WORD id = r->Take<WORD>();
            std::string text = Cp932(r->TakeString().c_str());
            // A separator is stored as an item with id 0 and no text.
            entry = id == 0 && text.empty() ? "separator" : "item " + std::to_string(id) + " " + text;
        }
        // Other flags become visible in the text, so an item grayed in the template would read
        // "flags 1" and fail the comparison. 更新 is expected without any: the window grays it while
        // it runs.
        if ((flags & ~(MF_POPUP | MF_END)) != 0) entry += " flags " + std::to_string(flags);
        if (flags & MF_END) entry += " end";
        entries->push_back(entry);
        // A popup's own items follow it directly, so they are read before its MF_END is acted on.
        // Returning first would lose the contents of the last popup, here ヘルプ.
        if (popup) ReadMenuList(r, entries);
        if (flags & MF_END) return;
    }
}

TEST_F(ResourcesTest, MenuItemsAndCommands)
{
    Resource resource = Find(RT_MENU, IDR_MENU, kJapanese);
    ASSERT_TRUE(resource.data != nullptr);
    Reader r{resource.data, 0, resource.size};
    // The plain form starts with two zero words. The extended one has version 1 and a different
    // item layout, which ReadMenuList can't read.
    EXPECT_EQ(r.Take<WORD>(), 0) << "not a plain menu template";
    EXPECT_EQ(r.Take<WORD>(), 0);

    std::vector<std::string> entries;
    ReadMenuList(&r, &entries);
    // What follows the tab is only a label. The keys themselves come from the accelerator table,
    // so the two have to be kept in step.
    const std::vector<std::string> expected = {
        "popup ファイル(&F)",
        "item 40006 セーブデータを開く(&O)\tCtrl + O",
        "item 40009 更新(&U)\tCtrl + U",
        "separator",
        "item 40002 終了(&X) end",
        "popup ヘルプ(&H) end",
        "item 40007 バージョン情報(&A) end",
    };
    EXPECT_EQ(entries, expected);
    // Nothing may be left over after the entry that ends the top level.
    EXPECT_EQ(r.at, resource.size);
}

TEST_F(ResourcesTest, Accelerators)
{
    Resource resource = Find(RT_ACCELERATOR, IDR_ACCEL, kJapanese);
    ASSERT_TRUE(resource.data != nullptr);
    // Two entries of 8 bytes, each made of four words: flags, key, command and padding. The second
    // entry therefore starts at entry[4]; the padding words are not compared.
    ASSERT_EQ(resource.size, 16u);
    const WORD* entry = (const WORD*)resource.data;
    const WORD flags = FVIRTKEY | FCONTROL | FNOINVERT;
    EXPECT_EQ(entry[0], flags);
    EXPECT_EQ(entry[1], 'O');
    EXPECT_EQ(entry[2], IDM_OPEN);
    EXPECT_EQ(entry[4], flags | 0x80) << "the last entry ends the table";
    EXPECT_EQ(entry[5], 'U');
    EXPECT_EQ(entry[6], IDM_UPDATE);
}

TEST_F(ResourcesTest, IconIsOne42By42ImageAt24Bits)
{
    Resource group = Find(RT_GROUP_ICON, IDI_MAIN, kJapanese);
    ASSERT_TRUE(group.data != nullptr);
    Reader r{group.data, 0, group.size};
    // The group's header is a reserved 0, type 1 for an icon and the number of images. The fields
    // after it describe the first image.
    EXPECT_EQ(r.Take<WORD>(), 0);
    EXPECT_EQ(r.Take<WORD>(), 1);
    ASSERT_EQ(r.Take<WORD>(), 1) << "one image";
    EXPECT_EQ(r.Take<BYTE>(), 42);
    EXPECT_EQ(r.Take<BYTE>(), 42);
    // The number of palette colours, which is 0 for an image without a palette.
    EXPECT_EQ(r.Take<BYTE>(), 0);
    r.Take<BYTE>();
    EXPECT_EQ(r.Take<WORD>(), 1);
    EXPECT_EQ(r.Take<WORD>(), 24);
    DWORD bytes = r.Take<DWORD>();
    // In a program file the group gives the id of the image, where an .ico file has an offset. The
    // picture is a resource of its own and is looked up by that id.
    WORD id = r.Take<WORD>();
    Resource image = Find(RT_ICON, MAKEINTRESOURCEA(id), kJapanese);
    ASSERT_TRUE(image.data != nullptr);
    EXPECT_EQ(image.size, bytes);
    BITMAPINFOHEADER header;
    ASSERT_GE(image.size, sizeof header);
    memcpy(&header, image.data, sizeof header);
    EXPECT_EQ(header.biWidth, 42);
    EXPECT_EQ(header.biHeight, 84) << "picture and mask";
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, (DWORD)BI_RGB);
    // Rows are padded to 4 bytes. 42 pixels of 3 bytes make 126, stored as 128; 42 mask bits make
    // 6 bytes, stored as 8. With the 40-byte header that is 40 + 5376 + 336 = 5752.
    EXPECT_EQ(image.size, sizeof header + 42u * 128 + 42u * 8) << "24-bit rows of 128 bytes and a mask of 8";
}

// The whole set: nothing missing, nothing extra, the manifest alone in English.
BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR type, LPCSTR name, WORD language, LONG_PTR param)
{
    // The enumeration passes this pointer through unchanged from EveryResourceAndItsLanguage, by
    // way of CollectType and CollectName.
    auto* found = (std::set<std::string>*)param;
    // A type or name can be a number carried in the pointer's low word. It has to be recognised
    // first, because reading it as text would follow an invalid address.
    std::string typeText = IS_INTRESOURCE(type) ? "#" + std::to_string((uintptr_t)type) : type;
    std::string nameText = IS_INTRESOURCE(name) ? "#" + std::to_string((uintptr_t)name) : name;
    char languageText[8];
    snprintf(languageText, sizeof languageText, "%04X", language);
    found->insert(typeText + " " + nameText + " " + languageText);
    // TRUE asks for the next entry. FALSE would end the enumeration early and leave the set
    // incomplete.
    return TRUE;
}
BOOL CALLBACK CollectName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param)
{
    EnumResourceLanguagesA(module, type, name, CollectLanguage, param);
    return TRUE;
}
BOOL CALLBACK CollectType(HMODULE module, LPSTR type, LONG_PTR param)
{
    EnumResourceNamesA(module, type, CollectName, param);
    return TRUE;
}

TEST_F(ResourcesTest, EveryResourceAndItsLanguage)
{
    std::set<std::string> found;
    EnumResourceTypesA(module_, CollectType, (LONG_PTR)&found);
    // The numbers are Windows' resource types: 3 icon image, 4 menu, 5 dialog, 9 accelerators, 14
    // icon group, 16 version and 24 manifest. A set makes the order of enumeration irrelevant, and
    // an enumeration that fails leaves it short and fails the test.
    const std::set<std::string> expected = {
        "#3 #1 0411",  // the icon's one image
        "#4 MENU 0411",
        "#5 DLGABOUT 0411",
        "#5 DLGMAIN 0411",
        "#9 ACCEL 0411",
        "#14 ICON 0411",
        "#16 #1 0411",
        "#24 #1 0409",
    };
    EXPECT_EQ(found, expected);
}

std::string VersionString(const std::vector<BYTE>& block, const char* name)
{
    // The table's key is language 0411 followed by code page 04B0, which is 1200. It is the same
    // pair that the Translation entry must announce.
    std::string key = std::string("\\StringFileInfo\\041104B0\\") + name;
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), key.c_str(), (void**)&value, &length) || !value) return "<missing>";
    // value points into block; returning a std::string copies the text out.
    return value;
}

TEST_F(ResourcesTest, VersionBlock)
{
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(g_exePath.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(g_exePath.c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", (void**)&fixed, &length));
    // MAKELONG takes the low word first, so the major number ends up in the high word: 1.1 is
    // 0x00010001. This pair ties the block to version.h, while the literals below pin the numbers,
    // so a new version has to be entered here as well.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(SORVANE_VERSION_MINOR, SORVANE_VERSION_MAJOR));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(SORVANE_VERSION_BUILD, SORVANE_VERSION_PATCH));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, (DWORD)VOS__WINDOWS32);
    EXPECT_EQ(fixed->dwFileType, (DWORD)VFT_APP);

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", (void**)&translation, &length));
    // Exactly one pair of words: a language and its code page.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0411);
    EXPECT_EQ(translation[1], 1200);

    EXPECT_EQ(VersionString(block, "FileDescription"), "クエスト保存・書き換えツール");
    EXPECT_EQ(VersionString(block, "Comments"),
              "MHP2ndのセーブデータに保存されているクエストデータを保存・書き換えを行うツールです。");
    EXPECT_EQ(VersionString(block, "ProductName"), "Sorvane");
    EXPECT_EQ(VersionString(block, "FileVersion"), "1, 1, 0, 0");
    EXPECT_EQ(VersionString(block, "ProductVersion"), "1, 1, 0, 0");
    EXPECT_EQ(VersionString(block, "CompanyName"), "Sorvane developers");
    EXPECT_EQ(VersionString(block, "LegalCopyright"), SORVANE_COPYRIGHT);
}

TEST_F(ResourcesTest, ManifestAsksForCommonControls6CodePage932AndPerMonitorDpi)
{
    Resource manifest = Find(RT_MANIFEST, MAKEINTRESOURCEA(1), kEnglish);
    ASSERT_TRUE(manifest.data != nullptr);
    // Built from the size because a manifest resource has no terminating zero.
    std::string text((const char*)manifest.data, manifest.size);
    // Compared byte for byte, including the indentation and the bare \n line ends, so a manifest
    // saved with CRLF would fail. Windows versions that know dpiAwareness use it; older ones fall
    // back on dpiAware.
    const char* expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
        "  <assemblyIdentity name=\"Sorvane.exe\" version=\"1.0.3.0\" type=\"win32\" "
        "processorArchitecture=\"X86\"/>\n"
        "  <description>MonsterHunterPortable2nd Quest Save &amp; Write;</description>\n"
        "  <dependency>\n"
        "    <dependentAssembly>\n"
        "      <assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" "
        "processorArchitecture=\"X86\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>\n"
        "    </dependentAssembly>\n"
        "  </dependency>\n"
        "  <application xmlns=\"urn:schemas-microsoft-com:asm.v3\">\n"
        "    <windowsSettings>\n"
        "      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>\n"
        "      <dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2"
        "</dpiAwareness>\n"
        "      <activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">ja-JP"
        "</activeCodePage>\n"
        "    </windowsSettings>\n"
        "  </application>\n"
        "</assembly>\n";
    EXPECT_EQ(text, expected);
}

// The manifest takes effect: this test carries the same one, and the code page is 932 under any locale.
TEST(ManifestInEffect, CodePageIs932) { EXPECT_EQ(GetACP(), 932u); }

// sorvane-cli.exe's one resource, its manifest: code page 932 and nothing that a console program has no use for.
TEST(CommandLineResources, ManifestAsksForCodePage932)
{
    // Loaded here rather than through the fixture, whose module is Sorvane.exe.
    HMODULE cli = LoadLibraryExA(g_cliPath.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(cli != NULL) << "cannot load " << g_cliPath;
    HRSRC info = FindResourceExA(cli, RT_MANIFEST, MAKEINTRESOURCEA(1), kEnglish);
    ASSERT_TRUE(info != NULL);
    // Copied before FreeLibrary, which takes the resource's memory away.
    std::string text((const char*)LockResource(LoadResource(cli, info)), SizeofResource(cli, info));
    FreeLibrary(cli);
    const char* expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
        "  <assemblyIdentity name=\"sorvane-cli.exe\" version=\"1.0.3.0\" type=\"win32\" "
        "processorArchitecture=\"X86\"/>\n"
        "  <application xmlns=\"urn:schemas-microsoft-com:asm.v3\">\n"
        "    <windowsSettings>\n"
        "      <activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">ja-JP"
        "</activeCodePage>\n"
        "    </windowsSettings>\n"
        "  </application>\n"
        "</assembly>\n";
    EXPECT_EQ(text, expected);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already removed its own flags, so what must remain is the program's name
    // and the two paths. Exit code 2 tells wrong use apart from failed tests, for which
    // RUN_ALL_TESTS gives 1.
    if (argc < 3) {
        fprintf(stderr, "usage: app_resources_test SORVANE.EXE SORVANE-CLI.EXE\n");
        return 2;
    }
    g_exePath = argv[1];
    g_cliPath = argv[2];
    return RUN_ALL_TESTS();
}
