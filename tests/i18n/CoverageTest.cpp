// Every text the user can see has an entry in every catalog linked into the
// program: the texts and tooltips of the four skins, the tray menu, and the
// program's own texts, which are the string literals of its sources marked
// for translation. A Chinese literal that is not marked is an untranslated
// text and fails too, as does a translated format that would read its
// arguments differently, and an entry that no text uses any more.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/support/ChineseText.h"
#include "i18n/MoCatalog.h"
#include "i18n/PrintfConversions.h"
#include "resources/Resources.h"
#include "uilib/base/UiString.h"
#include "uilib/skin/MarkupDocument.h"
#include "uilib/skin/MarkupNode.h"

namespace {

namespace fs = std::filesystem;
const fs::path kSource = TAVOLEN_SOURCE_DIR;

// Chinese literals of the sources that are no text for the user: the skin's
// font face, the X names of the program's windows (none of them has a
// taskbar button; tests and tools find the windows by these names), and the
// punctuation that no line may start or end with in the Windows text layout.
const std::set<std::string> kNotTexts = {"微软雅黑", "Tavolen设置窗", "Tavolen气泡窗口", "Tavolen疲劳提醒",
                                         "Tavolen工具窗", ",.;:!?)]}%，。、．：；！？）」』】〉》〕｝％",
                                         "([{（「『【〈《〔｛"};

enum class Use { Skin, Menu, Text, Format, Unmarked };

struct Found {
    Use use;
    std::string where;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

using testsupport::HasChinese;

bool HasLetter(const std::string& utf8) {
    for (unsigned char c : utf8)
        if (c >= 0x80 || std::isalpha(c)) return true;
    return false;
}

// The string literals of a C++ source with the function they are the first
// argument of ("Tr", "N_", ...; empty for none). Comments, character
// literals and raw strings are skipped.
struct Literal {
    std::string text, marker;
    int line;
};

std::vector<Literal> StringLiterals(const std::string& s) {
    std::vector<Literal> out;
    int line = 1;
    size_t i = 0;
    auto skipTo = [&](const std::string& end) {
        const size_t at = s.find(end, i);
        const size_t stop = at == std::string::npos ? s.size() : at + end.size();
        for (; i < stop; ++i) line += s[i] == '\n';
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (s.compare(i, 2, "//") == 0) {
            skipTo("\n");
        } else if (s.compare(i, 2, "/*") == 0) {
            skipTo("*/");
        } else if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"' && (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '8')) {
            const size_t open = s.find('(', i);
            const std::string delimiter = ")" + s.substr(i + 2, open - i - 2) + "\"";
            i = open;
            skipTo(delimiter);
        } else if (c == '\'') {
            for (++i; i < s.size() && s[i] != '\''; ++i)
                if (s[i] == '\\') ++i;
            ++i;
        } else if (c == '"') {
            // The function whose argument this is: back over the prefix
            // (u8, u, U, L), blanks and '(' to an identifier.
            size_t b = i;
            while (b > 0 && (s[b - 1] == 'u' || s[b - 1] == '8' || s[b - 1] == 'U' || s[b - 1] == 'L')) --b;
            while (b > 0 && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
            std::string marker;
            if (b > 0 && s[b - 1] == '(') {
                size_t e = --b;
                while (b > 0 && (std::isalnum(static_cast<unsigned char>(s[b - 1])) || s[b - 1] == '_')) --b;
                marker = s.substr(b, e - b);
            }
            std::string text;
            for (++i; i < s.size() && s[i] != '"'; ++i) {
                if (s[i] != '\\') {
                    text += s[i];
                    continue;
                }
                const char e = s[++i];
                text += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
            }
            ++i;
            out.push_back({text, marker, line});
        } else {
            ++i;
        }
    }
    return out;
}

class Catalogs : public ::testing::Test {
protected:
    void SetUp() override {
        CollectSkins();
        CollectMenu();
        CollectSources();
        ASSERT_FALSE(texts_.empty());
        for (const auto& entry : fs::directory_iterator(kSource / "po"))
            if (entry.path().extension() == ".po") languages_.push_back(entry.path().stem().string());
        ASSERT_NE(std::find(languages_.begin(), languages_.end(), "en"), languages_.end());
    }

    void Add(const std::string& text, Use use, const std::string& where) {
        if (HasLetter(text)) texts_[text].push_back({use, where});
    }

    void CollectSkins() {
        for (const auto& entry : fs::directory_iterator(kSource / "resources/skin")) {
            if (entry.path().extension() != ".xml") continue;
            const std::string bytes = ReadFile(entry.path());
            UiLib::CMarkupDocument doc;
            ASSERT_TRUE(doc.LoadFromBytes(bytes.data(), bytes.size())) << entry.path();
            const std::string file = entry.path().filename().string();
            Walk(doc.GetRoot(), file);
            ++skins_;
        }
    }
    void Walk(UiLib::CMarkupNode node, const std::string& file) {
        for (; node.IsValid(); node = node.GetSibling()) {
            for (int i = 0; i < node.GetAttributeCount(); ++i) {
                const UiLib::CUiString name = node.GetAttributeName(i);
                if (name == u"text" || name == u"tooltip")
                    Add(UiLib::CUiString(node.GetAttributeValue(i)).ToUtf8(), Use::Skin, file);
            }
            if (node.HasChildren()) Walk(node.GetChild(), file);
        }
    }

    void CollectMenu() {
        const nlohmann::json root =
            nlohmann::json::parse(ReadFile(kSource / "resources/menu/104.json"), nullptr, /*allow_exceptions=*/false);
        ASSERT_TRUE(root.is_object());
        for (const nlohmann::json& item : root.value("items", nlohmann::json::array()))
            Add(item.value("text", ""), Use::Menu, "menu 104");
    }

    void CollectSources() {
        for (const char* area : {"app", "forms", "root", "online", "platform", "uilib", "i18n"}) {
            for (const auto& entry : fs::recursive_directory_iterator(kSource / area)) {
                const std::string ext = entry.path().extension().string();
                if (ext != ".cpp" && ext != ".h") continue;
                const std::string file = fs::relative(entry.path(), kSource).string();
                for (const Literal& l : StringLiterals(ReadFile(entry.path()))) {
                    const std::string where = file + ":" + std::to_string(l.line);
                    if (l.marker == "Tr" || l.marker == "N_" || l.marker == "TranslateText")
                        Add(l.text, Use::Text, where);
                    else if (l.marker == "TrFormat")
                        Add(l.text, Use::Format, where);
                    else if (HasChinese(l.text) && !kNotTexts.count(l.text))
                        Add(l.text, Use::Unmarked, where);
                }
            }
        }
    }

    bool LoadCatalog(const std::string& language, i18n::MoCatalog& catalog) {
        const res::ResourceBytes bytes = res::FindNamedResource("MO", language.c_str());
        return bytes.data && catalog.Load(bytes.data, bytes.size);
    }

    std::map<std::string, std::vector<Found>> texts_;
    std::vector<std::string> languages_;
    int skins_ = 0;
};

TEST_F(Catalogs, TheScanFindsTheTextsOfEverySource) {
    // A scan that found nothing would let every catalog pass.
    EXPECT_EQ(skins_, 4);
    auto uses = [&](const std::string& text, Use use) {
        auto it = texts_.find(text);
        return it != texts_.end() &&
               std::any_of(it->second.begin(), it->second.end(), [&](const Found& f) { return f.use == use; });
    };
    EXPECT_TRUE(uses("护眼", Use::Skin));
    EXPECT_TRUE(uses("再做一次", Use::Skin));   // a tooltip
    EXPECT_TRUE(uses("退出", Use::Menu));
    EXPECT_TRUE(uses("手动护眼中", Use::Text));
    EXPECT_TRUE(uses("是", Use::Text));         // the framework's own
    EXPECT_TRUE(uses("距离疲劳还剩%s分钟", Use::Format));
    EXPECT_FALSE(texts_.count("微软雅黑"));
    const auto literals = StringLiterals("f(u8\"甲\"); // \"乙\"\n/* \"丙\" */ Tr( \"丁\\n\" ) 'x'; R\"(戊)\" N_(u\"己\")");
    ASSERT_EQ(literals.size(), 3u);
    EXPECT_EQ(literals[0].marker, "f");
    EXPECT_EQ(literals[1].text, "丁\n");
    EXPECT_EQ(literals[1].marker, "Tr");
    EXPECT_EQ(literals[1].line, 2);
    EXPECT_EQ(literals[2].marker, "N_");
}

TEST_F(Catalogs, EveryChineseLiteralOfTheProgramIsMarkedForTranslation) {
    for (const auto& [text, found] : texts_)
        for (const Found& f : found)
            EXPECT_NE(f.use, Use::Unmarked) << f.where << ": \"" << text << "\" is shown untranslated";
}

TEST_F(Catalogs, EveryCatalogTranslatesEveryText) {
    for (const std::string& language : languages_) {
        i18n::MoCatalog catalog;
        ASSERT_TRUE(LoadCatalog(language, catalog)) << "catalog " << language << " is not linked or does not load";
        for (const auto& [text, found] : texts_) {
            if (std::all_of(found.begin(), found.end(), [](const Found& f) { return f.use == Use::Unmarked; }))
                continue;  // reported above
            const char* translation = catalog.Find(text);
            EXPECT_NE(translation, nullptr) << language << ": no entry for \"" << text << "\" (" << found.front().where
                                            << ")";
            const bool format =
                std::any_of(found.begin(), found.end(), [](const Found& f) { return f.use == Use::Format; });
            if (translation && format) {
                EXPECT_TRUE(i18n::SameArguments(text, translation))
                    << language << ": \"" << translation << "\" does not take the arguments of \"" << text << "\"";
            }
        }
        for (const auto& [msgid, msgstr] : catalog.Entries())
            EXPECT_TRUE(texts_.count(std::string(msgid))) << language << ": \"" << msgid << "\" is no text any more";
    }
}

}  // namespace
