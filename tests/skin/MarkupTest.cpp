// The skin markup parser: structure, attributes, entities, whitespace and
// its error texts.
#include <gtest/gtest.h>

#include <string>

#include "uilib/base/UiString.h"
#include "uilib/skin/MarkupDocument.h"

using namespace UiLib;

namespace {

// Tests the skin markup parser through CMarkupDocument and the CMarkupNode handles it returns.
// Each test loads text, either as UTF-16 with Load or as raw UTF-8 bytes with LoadFromBytes. It
// then walks the tree with GetRoot, GetChild and GetSibling, or reads attributes by name or by
// index. A failed load is checked through GetLastErrorMessage and GetLastErrorLocation, and must
// leave the document without a root. U8 turns every UTF-16 result into UTF-8 for comparison and
// prints "<null>" for a null pointer, so a null result can still be compared and reported.
std::string U8(const char16_t* text)
{
    return text ? CUiString(text).ToUtf8() : std::string("<null>");
}

// Passes the bytes with their explicit size, so the byte order mark and the multibyte text reach
// the parser undecoded; the size, not a terminator, bounds the input.
bool LoadUtf8(CMarkupDocument& doc, const std::string& text)
{
    return doc.LoadFromBytes(text.data(), text.size());
}

}  // namespace

TEST(Markup, BuildsTheElementTree)
{
    CMarkupDocument doc;
    // Before the first element the parser must skip a UTF-8 byte order mark, an XML declaration, a
    // CRLF and a comment; it must also accept the space before '>' in the VerticalLayout end tag.
    ASSERT_TRUE(LoadUtf8(doc,
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\r\n"
        "<!-- the settings window -->\n"
        "<Window size=\"600,400\" caption=\"0,0,0,30\">\n"
        "  <Font name=\"微软雅黑\" size=\"14\" default=\"true\" />\n"
        "  <VerticalLayout>\n"
        "    <Button name=\"btnExit\"/>\n"
        "    <Label>text</Label>\n"
        "  </VerticalLayout >\n"
        "</Window>\n"))
        << U8(doc.GetLastErrorMessage());
    ASSERT_TRUE(doc.IsValid());

    CMarkupNode root = doc.GetRoot();
    EXPECT_EQ(U8(root.GetName()), "Window");
    EXPECT_EQ(U8(root.GetAttributeValue(u"size")), "600,400");
    // Window is the only top-level element, so the root has no sibling.
    EXPECT_FALSE(root.GetSibling().IsValid());

    // Font's self-closing tag gives it no children, and its three attributes keep their written
    // order, so index 0 is name.
    CMarkupNode font = root.GetChild();
    EXPECT_EQ(U8(font.GetName()), "Font");
    EXPECT_FALSE(font.HasChildren());
    EXPECT_EQ(font.GetAttributeCount(), 3);
    EXPECT_EQ(U8(font.GetAttributeName(0)), "name");
    EXPECT_EQ(U8(font.GetAttributeValue(0)), "微软雅黑");
    EXPECT_EQ(U8(font.GetAttributeValue(u"default")), "true");

    CMarkupNode layout = font.GetSibling();
    EXPECT_EQ(U8(layout.GetName()), "VerticalLayout");
    EXPECT_FALSE(layout.HasAttributes());
    CMarkupNode button = layout.GetChild();
    EXPECT_EQ(U8(button.GetName()), "Button");
    EXPECT_EQ(U8(button.GetAttributeValue(u"name")), "btnExit");
    CMarkupNode label = button.GetSibling();
    EXPECT_EQ(U8(label.GetName()), "Label");
    // Label's text content is not reported as an attribute.
    EXPECT_EQ(label.GetAttributeCount(), 0);
    EXPECT_FALSE(label.GetSibling().IsValid());
    EXPECT_FALSE(layout.GetSibling().IsValid());
}

TEST(Markup, TopLevelElementsAfterTheFirstAreRootSiblings)
{
    CMarkupDocument doc;
    // Several top-level elements are accepted and linked as siblings of the first rather than
    // rejected.
    ASSERT_TRUE(doc.Load(u"<A/><B x=\"1\"></B><C/>"));
    CMarkupNode a = doc.GetRoot();
    EXPECT_EQ(U8(a.GetName()), "A");
    EXPECT_EQ(U8(a.GetSibling().GetName()), "B");
    EXPECT_EQ(U8(a.GetSibling().GetSibling().GetName()), "C");
}

TEST(Markup, ParseErrorsGiveTheirTexts)
{
    // A null message means the load must succeed. The location is compared only as a prefix, so ""
    // accepts any location, for example the end of the input.
    struct Case {
        const char16_t* text;
        const char* message;
        const char* location;  // start of the error location
    } cases[] = {
        {u"hello", "Expected start tag", "hello"},
        {u"<Window><A><B/>", "Expected start tag", ""},  // unclosed two levels down
        {u"<Window>", nullptr, nullptr},                  // unclosed root is accepted
        {u"<Window><A>text", nullptr, nullptr},           // and so is its unclosed child
        {u"<Window><A><B>text", "Expected end-tag start", ""},
        {u"<Window", "Error parsing element name", ""},
        {u"<Window a=\"1\" b", "Error while parsing attributes", ""},
        {u"<Window a=\"1\" ; >", "Error while parsing attributes", "; >"},
        {u"<Window name='x'/>", "Expected attribute value", "'x'/>"},
        {u"<Window name=\"x/>", "Error while parsing attribute string", ""},
        {u"<Window name=\"x\" / >", "Expected start-tag closing", "/ >"},
        {u"<Button></ButtonX>", "Unmatched closing tag", "X>"},
        {u"<Button></Label>", "Unmatched closing tag", "Label>"},
        {u"<a><b></a></b>", "Unmatched closing tag", "a>"},
        {u"<a>x</a>y", "Expected start tag", "y"},
    };
    for (const Case& c : cases) {
        CMarkupDocument doc;
        const bool ok = doc.Load(c.text);
        if (!c.message) {
            EXPECT_TRUE(ok) << U8(c.text) << ": " << U8(doc.GetLastErrorMessage());
            EXPECT_TRUE(doc.IsValid()) << U8(c.text);
            continue;
        }
        EXPECT_FALSE(ok) << U8(c.text);
        EXPECT_EQ(U8(doc.GetLastErrorMessage()), c.message) << U8(c.text);
        // Cuts the actual location to the expected length before comparing: for
        // "<Button></ButtonX>" only the two units "X>" are checked. c.location is non-null here
        // because message and location are null together.
        EXPECT_EQ(U8(doc.GetLastErrorLocation()).substr(0, std::string(c.location).size()), c.location) << U8(c.text);
        // A failed load leaves nothing behind.
        EXPECT_FALSE(doc.IsValid()) << U8(c.text);
        // A document that held no earlier content must also hand out an invalid root after the
        // failure.
        EXPECT_FALSE(doc.GetRoot().IsValid()) << U8(c.text);
    }
}

TEST(Markup, UnclosedElementsKeepClean)
{
    CMarkupDocument doc;
    ASSERT_TRUE(doc.Load(u"<Window><Child>text"));
    EXPECT_EQ(U8(doc.GetRoot().GetName()), "Window");
    // The element names are compared exactly, so the trailing "text" must not be glued onto
    // "Child".
    EXPECT_EQ(U8(doc.GetRoot().GetChild().GetName()), "Child");
}

TEST(Markup, ErrorLocationIsCappedAt49Units)
{
    CMarkupDocument doc;
    // The text after the closed root fails like "<a>x</a>y" above, with its location starting at
    // the first z; of the 200 z's only 49 are reported.
    const std::u16string text = u"<a>x</a>" + std::u16string(200, u'z');
    ASSERT_FALSE(doc.Load(text.c_str()));
    EXPECT_EQ(std::u16string(doc.GetLastErrorLocation()), std::u16string(49, u'z'));
}

TEST(Markup, EntitiesDecodeInValuesAndTheRestStaysAsWritten)
{
    // Only the five named entities decode; numeric references, unknown names and a lone '&' stay
    // as written. For example, "&&amp;&" keeps its outer ampersands and yields "&&&".
    struct Case {
        const char16_t* value;  // as written between the quotes
        const char* decoded;
    } cases[] = {
        {u"&apos;boolean\\fcqo.png&apos;", "'boolean\\fcqo.png'"},
        {u"a &lt;b&gt; &amp;&amp; &quot;c&quot;", "a <b> && \"c\""},
        {u"&#20013;&#x4E2D;", "&#20013;&#x4E2D;"},
        {u"&&amp;&", "&&&"},
        {u"&unknown;", "&unknown;"},
        {u"tail&amp;", "tail&"},
        {u"&", "&"},
    };
    for (const Case& c : cases) {
        // Each value is followed by a second attribute, so a decoded value shorter than its source
        // is checked not to shift or swallow the attribute after it.
        const std::u16string text = u"<Image file=\"" + std::u16string(c.value) + u"\" next=\"n\"/>";
        CMarkupDocument doc;
        ASSERT_TRUE(doc.Load(text.c_str())) << U8(c.value) << ": " << U8(doc.GetLastErrorMessage());
        CMarkupNode node = doc.GetRoot();
        EXPECT_EQ(U8(node.GetAttributeValue(u"file")), c.decoded) << U8(c.value);
        // A value that shrank must not hide the attribute after it.
        EXPECT_EQ(U8(node.GetAttributeValue(u"next")), "n") << U8(c.value);
        EXPECT_EQ(node.GetAttributeCount(), 2) << U8(c.value);
    }
}

TEST(Markup, WhitespaceInValues)
{
    const char16_t* text = u"<Text text=\"line one\r\n\tline  two   end\" />";
    CMarkupDocument keep;
    ASSERT_TRUE(keep.Load(text));
    // By default the value keeps every CR, LF, tab and run of spaces.
    EXPECT_EQ(U8(keep.GetRoot().GetAttributeValue(u"text")), "line one\r\n\tline  two   end");

    CMarkupDocument collapse;
    // The flag is set before Load, because it governs how values are copied while parsing.
    collapse.SetPreserveWhitespace(false);
    ASSERT_TRUE(collapse.Load(text));
    // A space swallows the whitespace after it; other whitespace is copied.
    EXPECT_EQ(U8(collapse.GetRoot().GetAttributeValue(u"text")), "line one\r\n\tline two end");
}

TEST(Markup, AttributeLookupIsExactAndSafe)
{
    CMarkupDocument doc;
    // Spaces around '=' in x = "1" are accepted, and empty="" still counts as a present attribute.
    ASSERT_TRUE(doc.Load(u"<Option DisabledImage=\"a.png\" x = \"1\" empty=\"\"/>"));
    CMarkupNode node = doc.GetRoot();
    EXPECT_TRUE(node.HasAttribute(u"DisabledImage"));
    EXPECT_FALSE(node.HasAttribute(u"disabledimage"));
    EXPECT_FALSE(node.HasAttribute(u"Disabled"));
    EXPECT_EQ(U8(node.GetAttributeValue(u"x")), "1");
    EXPECT_TRUE(node.HasAttribute(u"empty"));
    EXPECT_EQ(U8(node.GetAttributeValue(u"empty")), "");
    // A missing name or an out-of-range index (3 or -1) gives an empty string, not null; only an
    // invalid node (below) gives null.
    EXPECT_EQ(U8(node.GetAttributeValue(u"missing")), "");
    EXPECT_EQ(U8(node.GetAttributeValue(3)), "");
    EXPECT_EQ(U8(node.GetAttributeName(-1)), "");

    char16_t buffer[500];
    // The buffer form returns true only if the attribute exists, and it clears the buffer when the
    // attribute does not exist.
    EXPECT_TRUE(node.GetAttributeValue(u"DisabledImage", buffer, 500));
    EXPECT_EQ(U8(buffer), "a.png");
    EXPECT_FALSE(node.GetAttributeValue(u"missing", buffer, 500));
    EXPECT_EQ(U8(buffer), "");
    // The copy is cut to the buffer.
    char16_t small[3];
    // A capacity of 3 includes the terminator, so "a.png" becomes "a.", and the call still reports
    // that the attribute was found.
    EXPECT_TRUE(node.GetAttributeValue(u"DisabledImage", small, 3));
    EXPECT_EQ(U8(small), "a.");

    // A default-constructed node refers to no element; every accessor gives null, zero or another
    // invalid node.
    CMarkupNode invalid;
    EXPECT_EQ(invalid.GetName(), nullptr);
    EXPECT_EQ(invalid.GetAttributeValue(u"x"), nullptr);
    EXPECT_EQ(invalid.GetAttributeValue(0), nullptr);
    EXPECT_EQ(invalid.GetAttributeCount(), 0);
    EXPECT_FALSE(invalid.GetChild().IsValid());
}

TEST(Markup, OnlyTheFirst64AttributesAreVisible)
{
    std::u16string text = u"<Control";
    // Writes 65 attributes, a0 to a64; the load succeeds, but the 65th is dropped without an
    // error.
    for (int i = 0; i < 65; ++i)
        text += CUiString::Format(" a%d=\"v%d\"", i, i).GetData();
    text += u"/>";
    CMarkupDocument doc;
    ASSERT_TRUE(doc.Load(text.c_str()));
    CMarkupNode node = doc.GetRoot();
    EXPECT_EQ(node.GetAttributeCount(), 64);
    EXPECT_EQ(U8(node.GetAttributeValue(u"a63")), "v63");
    EXPECT_FALSE(node.HasAttribute(u"a64"));
}

TEST(Markup, ElementTextDoesNotLeakIntoAttributes)
{
    // Text content that looks like an attribute must not be mapped as one.
    CMarkupDocument doc;
    // Quoted text inside the element body must not be counted as an attribute of the element.
    ASSERT_TRUE(doc.Load(u"<Label>x \"y\"</Label>"));
    EXPECT_EQ(doc.GetRoot().GetAttributeCount(), 0);
    // A second Load on the same document replaces the first tree; here text before a child element
    // must not add to the one real attribute.
    ASSERT_TRUE(doc.Load(u"<Label a=\"1\">name \"y\"<B/></Label>"));
    EXPECT_EQ(doc.GetRoot().GetAttributeCount(), 1);
}

TEST(Markup, DeepNestingNeitherOverflowsNorFails)
{
    // 200000 nested elements; the tree is walked iteratively below, and every level must be
    // present.
    const int depth = 200000;
    std::u16string open, close;
    for (int i = 0; i < depth; ++i) {
        open += u"<a>";
        close += u"</a>";
    }
    CMarkupDocument doc;
    ASSERT_TRUE(doc.Load((open + close).c_str())) << U8(doc.GetLastErrorMessage());
    CMarkupNode node = doc.GetRoot();
    int levels = 1;
    while (node.GetChild().IsValid()) {
        node = node.GetChild();
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    // Left open, the deepest element runs into the end of the text.
    EXPECT_FALSE(doc.Load((open + u"text").c_str()));
    EXPECT_EQ(U8(doc.GetLastErrorMessage()), "Expected end-tag start");
}

TEST(Markup, InvalidUtf8BecomesReplacementCharacters)
{
    CMarkupDocument doc;
    // 0xFF is never valid UTF-8, and 0xC3 is a lead byte followed by '(' instead of a continuation
    // byte, so each becomes one U+FFFD. The four-byte sequence decodes to U+1F600, a surrogate
    // pair in UTF-16.
    const std::string text = "<W v=\"a\xFF\xC3(b\xF0\x9F\x98\x80\"/>";
    ASSERT_TRUE(doc.LoadFromBytes(text.data(), text.size()));
    EXPECT_EQ(std::u16string(doc.GetRoot().GetAttributeValue(u"v")), u"a\uFFFD\uFFFD(b\U0001F600");
}

TEST(Markup, EmptyOrCommentOnlyTextHoldsNoRoot)
{
    // Empty, whitespace-only, comment-only and declaration-only texts all load successfully but
    // produce no root.
    for (const char16_t* text : {u"", u"   ", u"<!-- nothing -->", u"<?xml?>"}) {
        CMarkupDocument doc;
        EXPECT_TRUE(doc.Load(text)) << U8(text);
        EXPECT_FALSE(doc.IsValid()) << U8(text);
        EXPECT_FALSE(doc.GetRoot().IsValid()) << U8(text);
    }
    CMarkupDocument doc;
    // A null pointer with zero length counts as empty text, not as an error.
    EXPECT_TRUE(doc.LoadFromBytes(nullptr, 0));
    EXPECT_FALSE(doc.IsValid());
}
