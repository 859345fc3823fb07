// The skin builder: resource elements, window attributes, the tag table,
// the order in which default lists, styles and attributes apply, and the
// texts in the interface language.
#include "i18n/MoCatalog.h"
#include "i18n/Translate.h"
#include "tests/i18n/MoWriter.h"
#include "tests/uilib/UiFixture.h"
#include "uilib/controls/ButtonUI.h"
#include "uilib/controls/LabelUI.h"
#include "uilib/controls/OptionUI.h"

using namespace uitest;

using Builder = OffscreenUi;

// Both Default lists name Button. Width 30 and text dflt come from the first list, the second
// list's 99 never applies, and the stored list is the first one with its entities decoded to
// quotes.
TEST_F(Builder, DefaultListsApplyFirstAndTheFirstListWins) {
    Build(u"<Window>"
          u"<Default name=\"Button\" value=\"width=&quot;30&quot; text=&quot;dflt&quot;\"/>"
          u"<Default name=\"Button\" value=\"width=&quot;99&quot;\"/>"
          u"<VerticalLayout><Button name=\"b\" float=\"true\" text=\"own\" textcolor=\"#FF2C2C2C\" "
          u"textcolor=\"#004FB6AB\"/><Button name=\"c\" float=\"true\"/></VerticalLayout></Window>");
    auto* b = FindAs<CButtonUI>(u"b");
    EXPECT_EQ(b->GetFixedWidth(), 30);
    EXPECT_EQ(b->GetText(), CUiString(u"own"));          // the element's own value comes later
    EXPECT_EQ(b->GetTextColor(), 0x004FB6ABu);            // an attribute given twice: the last
    EXPECT_EQ(Find(u"c")->GetText(), CUiString(u"dflt"));
    EXPECT_EQ(manager.GetDefaultAttributeList(u"Button"), CUiString(u"width=\"30\" text=\"dflt\""));
}

TEST_F(Builder, StylesApplyBeforeTheElementsAttributes) {
    Build(u"<Window><Styles name=\"s\"><Style stylename=\"wide\" width=\"77\" text=\"styled\"/></Styles>"
          u"<VerticalLayout><Label name=\"l\" float=\"true\" style=\"wide\" text=\"mine\"/></VerticalLayout></Window>");
    // The style sets width 77 and text styled. The element's own text then replaces the styled
    // text, while the width, which the element does not set, stays 77.
    EXPECT_EQ(Find(u"l")->GetFixedWidth(), 77);
    EXPECT_EQ(Find(u"l")->GetText(), CUiString(u"mine"));
}

TEST_F(Builder, UnknownTagsAreSkippedWithTheirChildren) {
    Build(u"<Window><VerticalLayout>"
          u"<button name=\"lower\"><Label name=\"inside\"/></button>"
          u"<List name=\"list\"/>"
          u"<Button name=\"parent\"><Label name=\"child\"/><Label name=\"child2\"/></Button>"
          u"<Label name=\"after\"/></VerticalLayout></Window>");
    // Tag names match by case, so the lowercase button is unknown, and it goes with the Label
    // inside it; List is unknown as well.
    EXPECT_EQ(manager.FindControl(u"lower"), nullptr);
    EXPECT_EQ(manager.FindControl(u"inside"), nullptr);
    EXPECT_EQ(manager.FindControl(u"list"), nullptr);
    // Children of a control that is no container are dropped; the rest builds.
    EXPECT_NE(manager.FindControl(u"parent"), nullptr);
    EXPECT_EQ(manager.FindControl(u"child"), nullptr);
    EXPECT_EQ(manager.FindControl(u"child2"), nullptr);
    EXPECT_NE(manager.FindControl(u"after"), nullptr);
}

TEST_F(Builder, WindowAttributesOnlyFromAWindowRoot) {
    Build(u"<Window size=\"610,360\" caption=\"0,0,0,360\" bktrans=\"true\" sizebox=\"1,2,3,4\" "
          u"mininfo=\"10,20\" defaultfontcolor=\"#FF123456\"><VerticalLayout/></Window>");
    // Each attribute given on the Window root is read back from the manager.
    EXPECT_EQ(manager.GetInitSize(), (SIZE{610, 360}));
    EXPECT_EQ(manager.GetCaptionRect(), (RECT{0, 0, 0, 360}));
    EXPECT_EQ(manager.GetSizeBox(), (RECT{1, 2, 3, 4}));
    EXPECT_EQ(manager.GetMinInfo(), (SIZE{10, 20}));
    EXPECT_TRUE(manager.IsBackgroundTransparent());
    EXPECT_EQ(manager.GetDefaultFontColor(), 0xFF123456u);

    // A Dialog root gives a second manager no window attributes, so its size and transparency stay
    // at their defaults, yet the Label inside it is still built.
    CWindowManagerUI other;
    CDialogBuilder builder;
    CControlUI* root =
        builder.Create(u"<Dialog size=\"610,360\" bktrans=\"true\"><Label name=\"x\"/></Dialog>", nullptr, &other);
    ASSERT_NE(root, nullptr);
    other.AttachRoot(root);
    EXPECT_EQ(other.GetInitSize(), (SIZE{0, 0}));
    EXPECT_FALSE(other.IsBackgroundTransparent());
    EXPECT_NE(other.FindControl(u"x"), nullptr);
}

TEST_F(Builder, FontsAreIndexedInOrderAndTheDefaultReplaced) {
    Build(u"<Window><Font name=\"Sans\" size=\"14\" default=\"true\"/><Font name=\"Sans\" size=\"16\"/>"
          u"<Font name=\"Sans\" size=\"15\" underline=\"true\"/><VerticalLayout/></Window>");
    // Fonts are indexed 0, 1 and 2 in skin order, and the one marked default also becomes the
    // default font info.
    EXPECT_EQ(manager.GetFont(0)->size, 14);
    EXPECT_EQ(manager.GetFont(1)->size, 16);
    EXPECT_TRUE(manager.GetFont(2)->underline);
    EXPECT_EQ(manager.GetDefaultFontInfo()->size, 14);
    // A negative index and an index past the three fonts both fall back to the default font.
    EXPECT_EQ(manager.GetFont(-1), manager.GetDefaultFontInfo());
    EXPECT_EQ(manager.GetFont(7), manager.GetDefaultFontInfo());
}

TEST_F(Builder, ChildrenAreBuiltBeforeTheParentsAttributes) {
    // A floating child placed before its parent had its position: the
    // parent's selectedid selects among pages that already exist.
    Build(u"<Window><VerticalLayout><TabLayout name=\"t\" selectedid=\"1\"><Label name=\"p0\"/>"
          u"<Label name=\"p1\"/></TabLayout></VerticalLayout></Window>");
    // selectedid 1 picks p1, which already exists when the attribute applies, and hides p0.
    EXPECT_TRUE(Find(u"p1")->IsVisible());
    EXPECT_FALSE(Find(u"p0")->IsVisible());
}

TEST_F(Builder, MixedCaseAttributeIsNotTheControlsAttribute) {
    Build(u"<Window><VerticalLayout><Option name=\"o\" normalimage=\"n.png\" DisabledImage=\"d.png\" "
          u"readonly=\"true\"/></VerticalLayout></Window>");
    auto* o = FindAs<COptionUI>(u"o");
    // DisabledImage differs in case from the control's attribute, so it is ignored, while the
    // lowercase normalimage applies.
    EXPECT_TRUE(o->GetDisabledImage().IsEmpty());
    EXPECT_EQ(o->GetNormalImage(), CUiString(u"n.png"));
}

TEST_F(Builder, ParseErrorsReturnNoTree) {
    CDialogBuilder builder;
    // A single-quoted attribute value fails to parse, and the parser's message is kept on the
    // builder.
    EXPECT_EQ(builder.Create(u"<Window><VerticalLayout name='x'/></Window>", nullptr, &manager), nullptr);
    EXPECT_EQ(CUiString(builder.GetLastErrorMessage()), CUiString(u"Expected attribute value"));
    // A name that is neither markup nor an existing skin file also gives nullptr.
    EXPECT_EQ(builder.Create(u"no-such-skin.xml", nullptr, &manager), nullptr);
}

// The skin holds its texts in the source language; the builder shows texts
// and tooltips in the interface language and leaves every other attribute
// (names, images) as written, also when the catalog has an entry for it.
TEST_F(Builder, TextsAndTooltipsComeFromTheCatalog) {
    const std::u16string skin =
        u"<Window><VerticalLayout><Button name=\"护眼\" float=\"true\" text=\"护眼\" tooltip=\"关闭\" "
        u"normalimage=\"关闭\"/><Label name=\"other\" float=\"true\" text=\"未翻译\"/></VerticalLayout></Window>";
    i18n::MoCatalog catalog;
    const auto bytes = testsupport::WriteMo({{"护眼", "Filter"}, {"关闭", "Close"}});
    ASSERT_TRUE(catalog.Load(bytes.data(), bytes.size()));
    // The catalog is in effect only during Build, so the texts are translated when the tree is
    // built and the checks below read the strings the controls stored.
    i18n::UseCatalog(&catalog);
    Build(skin);
    i18n::UseCatalog(nullptr);
    // The name has a catalog entry, yet the control is found by the untranslated name, and its
    // normal image stays untranslated too.
    auto* b = FindAs<CButtonUI>(u"护眼");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetText(), CUiString(u"Filter"));
    EXPECT_EQ(b->GetToolTip(), CUiString(u"Close"));
    EXPECT_EQ(b->GetNormalImage(), CUiString(u"关闭"));
    EXPECT_EQ(Find(u"other")->GetText(), CUiString(u"未翻译"));  // no entry: as written
}

TEST_F(Builder, WithoutACatalogTheSkinsTextsStayAsWritten) {
    Build(u"<Window><VerticalLayout><Button name=\"b\" float=\"true\" text=\"护眼\" tooltip=\"关闭\"/>"
          u"</VerticalLayout></Window>");
    // With no catalog installed, the source-language text and tooltip are kept unchanged.
    EXPECT_EQ(Find(u"b")->GetText(), CUiString(u"护眼"));
    EXPECT_EQ(Find(u"b")->GetToolTip(), CUiString(u"关闭"));
}
