#pragma once
// Readers that turn a Word story part or a slide part into StoryText, and the formats that
// write changed text back into them.

#include "documents/StoryText.h"

#include <string>
#include <string_view>

namespace vrx::documents {

// The prefix the root element binds to a namespace (the fallback when it binds none).
std::string namespacePrefix(std::string_view xml, std::string_view uri, std::string_view fallback);

struct WordScanOptions {
    bool hyperlinks = true;   // text shown for hyperlinks is searched
};

// A Word story (document, header, footer, footnotes, endnotes): one segment per paragraph
// stretch; nested paragraphs (text boxes) get their own. Fields' instructions and deleted
// text are not text a reader sees. False when the part is not well-formed.
bool scanWordStory(std::string_view xml, const WordScanOptions& options, StoryText& out);
const TextFormat& wordTextFormat();

// A slide: the text frames of the shapes on the slide's own shape tree, one segment per
// paragraph. Group members, tables, notes and masters are not part of it.
bool scanSlide(std::string_view xml, StoryText& out);
const TextFormat& slideTextFormat();

}  // namespace vrx::documents
