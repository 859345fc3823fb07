// Fuzz target: the skin markup parser. Parses the bytes with and without
// whitespace preservation and reads every element and attribute back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "uilib/base/UiString.h"
#include "uilib/skin/MarkupDocument.h"

using namespace UiLib;

namespace {

// Visits every node with an explicit stack rather than recursion, so deep nesting cannot overflow
// the call stack.
void Walk(CMarkupDocument& doc)
{
    std::vector<CMarkupNode> pending;
    if (doc.GetRoot().IsValid())
        pending.push_back(doc.GetRoot());
    // A fixed 500-unit buffer, so longer attribute values take the truncating copy path.
    char16_t buffer[500];
    while (!pending.empty()) {
        CMarkupNode node = pending.back();
        pending.pop_back();
        UiStrLen(node.GetName());
        for (int i = 0; i < node.GetAttributeCount(); ++i) {
            const char16_t* name = node.GetAttributeName(i);
            UiStrLen(node.GetAttributeValue(i));
            // Looks each attribute up again by name, as well as by index.
            node.GetAttributeValue(name, buffer, 500);
        }
        node.HasAttribute(u"name");
        if (node.GetSibling().IsValid())
            pending.push_back(node.GetSibling());
        // The child is pushed after the sibling, so a node's children are read before its later
        // siblings.
        if (node.GetChild().IsValid())
            pending.push_back(node.GetChild());
    }
    // These are read after every load, whether it succeeded or failed.
    UiStrLen(doc.GetLastErrorMessage());
    UiStrLen(doc.GetLastErrorLocation());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMarkupDocument doc;
    doc.LoadFromBytes(data, size);
    Walk(doc);
    // The first load used the document's default whitespace setting.
    doc.SetPreserveWhitespace(false);
    doc.LoadFromBytes(data, size);
    Walk(doc);
    return 0;
}
