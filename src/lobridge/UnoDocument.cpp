/*
 * Works on one document loaded in the office suite over UNO: searching, editing, reading cells,
 * saving and closing. Most calls run inside guarded, which turns what the suite throws into
 * SuiteFailure and reports a broken suite through onBroken_. The constructor settles the
 * document's family and the filter it was read with, and the filter name later decides whether and
 * how it can be saved. Edits change only the loaded document; the file changes when Store renames
 * a finished copy over it. Close gives up the component, so the other work has to come before it.
 */
#include "lobridge/UnoDocument.h"

#include "lobridge/CellTextEdit.h"
#include "lobridge/FileUrl.h"
#include "lobridge/UnoTools.h"
#include "platform/FileHandle.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <com/sun/star/util/XSearchable.hpp>

#include <fcntl.h>

#include <vector>

namespace vrx::lobridge {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using uno_tools::toOU;
using uno_tools::toUtf8;

namespace {

// UNO_QUERY yields an empty reference instead of throwing, so a null object, or one without
// service information, simply counts as not supporting the service.
bool supports(const Reference<css::uno::XInterface>& object, const char* service)
{
    const Reference<css::lang::XServiceInfo> info(object, UNO_QUERY);
    return info.is() && info->supportsService(rtl::OUString::createFromAscii(service));
}

Reference<css::util::XSearchDescriptor> literalDescriptor(const Reference<css::util::XSearchable>& searchable,
                                                          const std::string& find, bool caseSensitive, bool words)
{
    Reference<css::util::XSearchDescriptor> descriptor = searchable->createSearchDescriptor();
    descriptor->setSearchString(toOU(find));
    const Reference<css::beans::XPropertySet> properties(descriptor, UNO_QUERY_THROW);
    properties->setPropertyValue("SearchCaseSensitive", Any(caseSensitive));
    properties->setPropertyValue("SearchWords", Any(words));
    // Slides know neither: their search is always literal.
    const Reference<css::beans::XPropertySetInfo> known = properties->getPropertySetInfo();
    // Setting a property the object does not have throws, so a known absence is skipped. When the
    // object gives no property information, the property is assumed to exist.
    if (!known.is() || known->hasPropertyByName("SearchRegularExpression"))
        properties->setPropertyValue("SearchRegularExpression", Any(false));
    // Similarity search would also change words that merely resemble the find text.
    if (!known.is() || known->hasPropertyByName("SearchSimilarity"))
        properties->setPropertyValue("SearchSimilarity", Any(false));
    return descriptor;
}

// The header and footer texts of every page style that shows them.
std::vector<Reference<css::text::XText>> headerFooterTexts(const Reference<css::lang::XComponent>& component)
{
    std::vector<Reference<css::text::XText>> texts;
    const Reference<css::style::XStyleFamiliesSupplier> supplier(component, UNO_QUERY);
    if (!supplier.is()) return texts;
    Reference<css::container::XNameAccess> styles;
    // Extraction with >>= leaves the reference empty when the value has another type, hence the
    // check that follows.
    supplier->getStyleFamilies()->getByName("PageStyles") >>= styles;
    if (!styles.is()) return texts;
    for (const rtl::OUString& name : styles->getElementNames()) {
        Reference<css::beans::XPropertySet> style;
        styles->getByName(name) >>= style;
        if (!style.is()) continue;
        for (const char* kind : {"Header", "Footer"}) {
            // Starts as false because a failed extraction leaves the variable as it was; such a
            // header or footer then counts as switched off.
            bool on = false;
            style->getPropertyValue(rtl::OUString::createFromAscii(kind) + "IsOn") >>= on;
            if (!on) continue;
            // Property names are put together from the two lists, as in "Header" + "TextLeft" =
            // "HeaderTextLeft". A style that lacks one of them is no error: the exception is
            // swallowed and the next name tried.
            for (const char* which : {"Text", "TextLeft", "TextFirst"}) {
                const rtl::OUString property = rtl::OUString::createFromAscii(kind) + rtl::OUString::createFromAscii(which);
                Reference<css::text::XText> text;
                try {
                    style->getPropertyValue(property) >>= text;
                } catch (const css::beans::UnknownPropertyException&) {
                }
                if (text.is()) texts.push_back(text);
            }
        }
    }
    return texts;
}

unsigned storyOf(const Reference<css::text::XTextRange>& range, const Reference<css::text::XText>& body,
                 const std::vector<Reference<css::text::XText>>& headersFooters)
{
    // getText gives the text object that contains the range, and comparing two references tells
    // whether they are the same object. That is how a find is traced to the body or to one of the
    // collected headers and footers.
    const Reference<css::text::XText> text = range->getText();
    if (!text.is() || text == body) return kStoryMain;
    if (supports(text, "com.sun.star.text.Footnote") || supports(text, "com.sun.star.text.Endnote"))
        return kStoryNotes;
    for (const auto& candidate : headersFooters)
        if (candidate == text) return kStoryHeadersFooters;
    return kStoryMain;   // table cells and frames belong to the document's text
}

// The ranges are taken first and changed from the last to the first: in a slide's text the
// found ranges are positions, which a change of another length before them would make stale.
int actOnFound(const Reference<css::container::XIndexAccess>& found, const RangeAction& action, unsigned stories,
               const Reference<css::text::XText>& body, const std::vector<Reference<css::text::XText>>& headersFooters)
{
    if (!found.is()) return 0;
    std::vector<Reference<css::text::XTextRange>> ranges;
    const sal_Int32 total = found->getCount();
    for (sal_Int32 i = 0; i < total; ++i) {
        Reference<css::text::XTextRange> range;
        found->getByIndex(i) >>= range;
        if (!range.is()) continue;
        // storyOf yields a single story bit, which is tested against the wanted set. For kStoryAll
        // the lookup is skipped, so callers may then pass an empty body and list.
        if (stories != kStoryAll && !(storyOf(range, body, headersFooters) & stories)) continue;
        ranges.push_back(range);
    }
    // The action sees the finds from first to last; only the writing runs backwards. With finds at
    // 0-3 and 10-13 the second is rewritten first, so the first still lies at 0-3 when its turn
    // comes.
    std::vector<std::optional<std::string>> changes;
    changes.reserve(ranges.size());
    for (const auto& range : ranges) changes.push_back(action(toUtf8(range->getString())));
    // The index is lowered after the test, so three ranges are visited as 2, 1, 0 and an empty
    // list not at all, without the unsigned counter wrapping inside the loop.
    for (size_t i = ranges.size(); i-- > 0;)
        if (changes[i]) ranges[i]->setString(toOU(*changes[i]));
    // Counts the finds that passed the story filter, including those the action left unchanged;
    // counting without replacing relies on this.
    return static_cast<int>(ranges.size());
}

Reference<css::container::XIndexAccess> drawPages(const Reference<css::lang::XComponent>& component)
{
    // A component without draw pages makes the query throw, so callers get a usable reference or
    // an exception.
    const Reference<css::drawing::XDrawPagesSupplier> supplier(component, UNO_QUERY_THROW);
    return Reference<css::container::XIndexAccess>(supplier->getDrawPages(), UNO_QUERY_THROW);
}

}  // namespace

// Every failure leaves the engines as one kind of error, with the suite's reason; nothing the
// suite throws goes further.
template <typename F>
auto UnoDocument::guarded(F&& f) const -> decltype(f())
{
    // Tells the owner that the suite is no longer usable and builds the error, leaving the throw
    // to each handler.
    const auto broken = [this](std::string reason) {
        if (onBroken_) onBroken_();
        return SuiteFailure(reason.empty() ? "the office suite failed" : reason);
    };
    try {
        return f();
    } catch (const SuiteFailure&) {
        // Already in its final form: it passes on unchanged and without a call to onBroken_, so a
        // refusal raised inside f is not taken for a broken suite.
        throw;
    } catch (const css::lang::DisposedException&) {
        // The handlers must run from the special to the general: DisposedException is a
        // RuntimeException, and that is an Exception. In another order this case would lose its
        // own message.
        throw broken(kSuiteCrashed);
    } catch (const css::uno::RuntimeException& e) {
        throw broken(toUtf8(e.Message));
    } catch (const css::uno::Exception& e) {
        // An ordinary UNO exception means that one request was refused, not that the suite is
        // gone, so onBroken_ is not called.
        throw SuiteFailure(toUtf8(e.Message).empty() ? "the office suite failed" : toUtf8(e.Message));
    } catch (const std::bad_alloc&) {
        throw broken("out of memory");
    } catch (const std::exception& e) {
        throw broken(e.what());
    }
}

UnoDocument::UnoDocument(Reference<css::lang::XComponent> component, Reference<css::uno::XComponentContext> context,
                         std::string path, std::function<void(bool)> onClose, std::function<void()> onBroken)
    : component_(std::move(component)),
      context_(std::move(context)),
      path_(std::move(path)),
      onClose_(std::move(onClose)),
      onBroken_(std::move(onBroken))
{
    guarded([&] {
        // The first service that fits decides; a document of another kind leaves family_ at its
        // initial value.
        if (supports(component_, "com.sun.star.text.TextDocument")) family_ = DocumentFamily::Text;
        else if (supports(component_, "com.sun.star.sheet.SpreadsheetDocument")) family_ = DocumentFamily::Spreadsheet;
        else if (supports(component_, "com.sun.star.presentation.PresentationDocument")) family_ = DocumentFamily::Presentation;
        // The load arguments name the filter that read the document. When they are absent filter_
        // stays empty, and CanStoreInOwnFormat then answers false.
        const Reference<css::frame::XModel> model(component_, UNO_QUERY);
        if (model.is())
            for (const css::beans::PropertyValue& arg : model->getArgs())
                if (arg.Name == "FilterName") {
                    rtl::OUString name;
                    arg.Value >>= name;
                    filter_ = toUtf8(name);
                }
        return 0;
    });
}

UnoDocument::~UnoDocument()
{
    // Closes a document its user did not close. The failure is swallowed because an exception
    // leaving a destructor would end the program.
    try {
        Close();
    } catch (const SuiteFailure&) {
    }
}

bool UnoDocument::CanStoreInOwnFormat() const
{
    if (filter_.empty()) return false;
    return guarded([&] {
        // The filter factory can be read like a table by filter name, each entry being a list of
        // named properties.
        const Reference<css::container::XNameAccess> filters(
            context_->getServiceManager()->createInstanceWithContext("com.sun.star.document.FilterFactory", context_),
            UNO_QUERY_THROW);
        if (!filters->hasByName(toOU(filter_))) return false;
        css::uno::Sequence<css::beans::PropertyValue> properties;
        filters->getByName(toOU(filter_)) >>= properties;
        for (const css::beans::PropertyValue& p : properties)
            if (p.Name == "Flags") {
                // Zero until read, so a value of another type counts as no export. Flags of 3 pass
                // the test below, flags of 1 do not.
                sal_Int32 flags = 0;
                p.Value >>= flags;
                return (flags & 0x2) != 0;   // the filter also exports
            }
        return false;
    });
}

bool UnoDocument::IsProtected() const
{
    return guarded([&] {
        // A document that does not offer this interface counts as unprotected.
        const Reference<css::util::XProtectable> protectable(component_, UNO_QUERY);
        return protectable.is() && protectable->isProtected();
    });
}

int UnoDocument::FindAndAct(const SearchSpec& spec, const RangeAction& action)
{
    return guarded([&] {
        // Presentations are searched page by page and the finds added up. Stories do not apply to
        // slides, so spec.Stories has no effect here.
        if (family_ == DocumentFamily::Presentation) {
            const auto pages = drawPages(component_);
            int count = 0;
            for (sal_Int32 i = 0; i < pages->getCount(); ++i) {
                Reference<css::util::XSearchable> page;
                pages->getByIndex(i) >>= page;
                if (!page.is()) continue;
                const auto descriptor = literalDescriptor(page, spec.Find, spec.CaseSensitive, spec.WholeWords);
                count += actOnFound(page->findAll(descriptor), action, kStoryAll, {}, {});
            }
            return count;
        }
        const Reference<css::util::XSearchable> searchable(component_, UNO_QUERY);
        if (!searchable.is()) throw SuiteFailure("the document cannot be searched");
        const auto descriptor = literalDescriptor(searchable, spec.Find, spec.CaseSensitive, spec.WholeWords);
        Reference<css::text::XText> body;
        std::vector<Reference<css::text::XText>> headersFooters;
        // The body and the header and footer texts are needed only to sort finds by story, so a
        // search of all stories saves the round through the page styles.
        if (spec.Stories != kStoryAll) {
            const Reference<css::text::XTextDocument> text(component_, UNO_QUERY);
            if (text.is()) body = text->getText();
            headersFooters = headerFooterTexts(component_);
        }
        return actOnFound(searchable->findAll(descriptor), action, spec.Stories, body, headersFooters);
    });
}

void UnoDocument::InsertAtEdge(const std::string& text, bool atStart)
{
    guarded([&] {
        const Reference<css::text::XTextDocument> document(component_, UNO_QUERY);
        if (!document.is()) throw SuiteFailure("the document has no text");
        const Reference<css::text::XText> body = document->getText();
        // The final false inserts the text at the position without replacing the range given
        // there.
        body->insertString(atStart ? body->getStart() : body->getEnd(), toOU(text), false);
        return 0;
    });
}

// The pattern only picks candidate cells. What happens to each is decided by change, which gets
// the cell's whole text and whether it is a formula.
void UnoDocument::ChangeCells(const std::string& pattern, bool caseSensitive, const CellChange& change)
{
    guarded([&] {
        const Reference<css::sheet::XSpreadsheetDocument> document(component_, UNO_QUERY);
        if (!document.is()) throw SuiteFailure("the document has no sheets");
        const Reference<css::container::XIndexAccess> sheets(document->getSheets(), UNO_QUERY_THROW);
        for (sal_Int32 s = 0; s < sheets->getCount(); ++s) {
            Reference<css::sheet::XSpreadsheet> sheet;
            sheets->getByIndex(s) >>= sheet;
            if (!sheet.is()) continue;
            const Reference<css::util::XProtectable> protectable(sheet, UNO_QUERY);
            // A protected sheet is passed over in silence: change is not called for its cells, so
            // they are not counted either.
            if (protectable.is() && protectable->isProtected()) continue;
            const Reference<css::util::XSearchable> searchable(sheet, UNO_QUERY_THROW);
            Reference<css::util::XSearchDescriptor> descriptor = searchable->createSearchDescriptor();
            descriptor->setSearchString(toOU(pattern));
            const Reference<css::beans::XPropertySet> properties(descriptor, UNO_QUERY_THROW);
            properties->setPropertyValue("SearchCaseSensitive", Any(caseSensitive));
            properties->setPropertyValue("SearchRegularExpression", Any(false));
            properties->setPropertyValue("SearchSimilarity", Any(false));
            // The wildcard is the one special search left on. As the whole cell has to match,
            // "cat" finds only cells reading exactly that, while "*cat*" also finds "a cat sat".
            properties->setPropertyValue("SearchWildcard", Any(true));
            properties->setPropertyValue("SearchWords", Any(false));   // in a sheet: whole cells only
            properties->setPropertyValue("SearchType", Any(sal_Int16(1)));   // look in values
            const Reference<css::container::XIndexAccess> found = searchable->findAll(descriptor);
            if (!found.is()) continue;
            // A find is a range that may span several cells, so each one is walked cell by cell.
            for (sal_Int32 r = 0; r < found->getCount(); ++r) {
                Reference<css::table::XCellRange> range;
                found->getByIndex(r) >>= range;
                const Reference<css::sheet::XCellRangeAddressable> addressable(range, UNO_QUERY);
                if (!range.is() || !addressable.is()) continue;
                const css::table::CellRangeAddress area = addressable->getRangeAddress();
                // Positions are relative to the range, not the sheet. B3:C5 has rows 2 to 4 and
                // columns 1 to 2, so the loops run over rows 0 to 2 and columns 0 to 1, six cells
                // in all.
                for (sal_Int32 row = 0; row <= area.EndRow - area.StartRow; ++row)
                    for (sal_Int32 column = 0; column <= area.EndColumn - area.StartColumn; ++column) {
                        const Reference<css::table::XCell> cell = range->getCellByPosition(column, row);
                        const Reference<css::text::XTextRange> cellText(cell, UNO_QUERY_THROW);
                        // Taken before anything is written, because writing to the cell can change
                        // its type.
                        const css::table::CellContentType type = cell->getType();
                        const bool formula = type == css::table::CellContentType_FORMULA;
                        // Called for formulas too, so that the caller can count them, even though
                        // its answer is then dropped.
                        const auto changed = change(toUtf8(cellText->getString()), formula);
                        // A formula is found through its value and counted, never changed.
                        if (!changed || formula) continue;
                        // A text stays a text ("007" keeps its zeros); a number gets the new
                        // text as if typed, unless that would make it a formula.
                        if (type == css::table::CellContentType_TEXT || TypedTextBecomesFormula(*changed))
                            cellText->setString(toOU(*changed));
                        else
                            cell->setFormula(toOU(*changed));
                    }
            }
        }
        return 0;
    });
}

std::vector<std::optional<std::string>> UnoDocument::ReadCells(int row, int columns)
{
    return guarded([&] {
        // The sheet is chosen on the first call and kept, so all rows of a table come from the
        // same sheet.
        if (!tableSheet_.is()) {
            const Reference<css::frame::XModel> model(component_, UNO_QUERY);
            const Reference<css::sheet::XSpreadsheetView> view(
                model.is() ? model->getCurrentController() : Reference<css::frame::XController>(), UNO_QUERY);
            if (view.is()) tableSheet_ = view->getActiveSheet();
            // Without a spreadsheet view there is no active sheet to ask for, and the first sheet
            // serves instead.
            if (!tableSheet_.is()) {
                const Reference<css::sheet::XSpreadsheetDocument> document(component_, UNO_QUERY_THROW);
                const Reference<css::container::XIndexAccess> sheets(document->getSheets(), UNO_QUERY_THROW);
                if (sheets->getCount() > 0) sheets->getByIndex(0) >>= tableSheet_;
            }
            if (!tableSheet_.is()) throw SuiteFailure("the workbook has no sheet");
        }
        const Reference<css::table::XCellRange> sheet(tableSheet_, UNO_QUERY_THROW);
        // Ends up with exactly one entry per requested column; ReadRow relies on this when it
        // takes entries 0 to 2 unchecked.
        std::vector<std::optional<std::string>> cells;
        for (int column = 0; column < columns; ++column) {
            // The column comes first in this call, and both numbers count from 0.
            const Reference<css::table::XCell> cell = sheet->getCellByPosition(column, row);
            // An empty cell becomes nullopt, while a formula whose result is an empty text gives
            // an empty string, so callers can tell them apart.
            if (cell->getType() == css::table::CellContentType_EMPTY) {
                cells.emplace_back();
            } else {
                const Reference<css::text::XTextRange> text(cell, UNO_QUERY_THROW);
                cells.emplace_back(toUtf8(text->getString()));
            }
        }
        return cells;
    });
}

void UnoDocument::ChangeShapeTexts(const TextChange& change)
{
    guarded([&] {
        const auto pages = drawPages(component_);
        for (sal_Int32 p = 0; p < pages->getCount(); ++p) {
            Reference<css::container::XIndexAccess> shapes;
            pages->getByIndex(p) >>= shapes;
            if (!shapes.is()) continue;
            for (sal_Int32 s = 0; s < shapes->getCount(); ++s) {
                // Stays empty for a shape that carries no text, such as a connector without the
                // text interface, and the shape is skipped.
                Reference<css::text::XText> text;
                shapes->getByIndex(s) >>= text;
                if (!text.is()) continue;
                const std::string before = toUtf8(text->getString());
                if (before.empty()) continue;
                // setString replaces the shape's entire text, so it is called only when change
                // returned a new one.
                if (const auto after = change(before)) text->setString(toOU(*after));
            }
        }
        return 0;
    });
}

void UnoDocument::Store()
{
    // With links resolved, the rename at the end replaces the file itself and leaves a link
    // pointing to it in place. It also puts the new copy in the real file's folder, as a rename
    // cannot cross file systems.
    const std::string target = os::resolveLinks(path_);
    // A sibling of our own, created exclusively; the suite writes into it and it takes the
    // file's place only once it is complete, so a suite that dies while saving loses nothing.
    std::string temp;
    // Tries "a.doc0", "a.doc1" and so on. Only a name already taken leads to the next number; any
    // other error ends the search at once with temp still empty.
    for (int n = 0; n < 10000 && temp.empty(); ++n) {
        const std::string candidate = target + std::to_string(n);
        os::FileHandle reserved = os::openExclusiveWrite(candidate, 0600);
        if (reserved) temp = candidate;
        else if (errno != EEXIST) break;
    }
    if (temp.empty()) throw SuiteFailure("cannot create a file next to the document");
    try {
        guarded([&] {
            const Reference<css::frame::XStorable> storable(component_, UNO_QUERY_THROW);
            // Overwrite is needed because the reserved file already exists. FilterName keeps the
            // format in which the document was read.
            const css::uno::Sequence<css::beans::PropertyValue> args = uno_tools::properties({
                uno_tools::property("Overwrite", Any(true)), uno_tools::property("FilterName", Any(toOU(filter_))),
                // The file is flushed here once it is complete; the suite's own flush would be a second.
                uno_tools::property("NoFileSync", Any(true))});
            storable->storeToURL(toOU(FileUrl(temp)), args);
            return 0;
        });
        const os::FileHandle original = os::openForReading(target);
        const os::FileHandle written(os::open(temp.c_str(), O_RDWR | O_CLOEXEC));
        struct stat info {};
        // The reserved file starts out empty, so a size of 0 shows that nothing was written even
        // though the call returned normally.
        if (!original || !written || os::fstat(written.get(), &info) != 0 || info.st_size == 0)
            throw SuiteFailure("the suite did not write the document");
        // The order matters: metadata first, so that the flush covers it, and the rename last.
        // Renaming before the flush could leave an incomplete document under the real name after a
        // power cut.
        os::copyMetadata(original.get(), written.get());
        if (os::fsync(written.get()) != 0) throw SuiteFailure("cannot flush the document");
        if (!os::renameReplacing(temp, target)) throw SuiteFailure("cannot put the saved document in place");
    } catch (...) {
        // Each failure after the reservation comes through here: the copy is removed, the old file
        // has not been replaced, and the error goes on to the caller.
        os::unlink(temp.c_str());
        throw;
    }
}

void UnoDocument::Close()
{
    if (!component_.is()) return;
    // Moved out before disposing, so that a second Close, such as the destructor's, returns at the
    // top even if this one throws.
    Reference<css::lang::XComponent> component = std::move(component_);
    component_.clear();
    const auto done = [this](bool closed) {
        // The callback is emptied before it runs, so it can be called once at most. Its argument
        // says whether disposing succeeded.
        if (onClose_) std::exchange(onClose_, nullptr)(closed);
    };
    try {
        // Runs outside guarded: a failure here reaches the owner through onClose_ with false and
        // not through onBroken_.
        component->dispose();
    } catch (const css::uno::Exception& e) {
        done(false);
        throw SuiteFailure(toUtf8(e.Message));
    }
    done(true);
}

}  // namespace vrx::lobridge
