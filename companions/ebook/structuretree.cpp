/*
 * Reads a PDF's logical structure tree through poppler into a flat vector of nodes, each naming
 * its parent and its kids by index. Read checks for a StructTreeRoot, marks the tree present and
 * hands the root to a TreeReader. The reader first maps page objects to page numbers, then walks
 * the K entries depth-first, resolving each element's type through the role map and copying the
 * attributes the book uses. Marked-content and object references become content kids of the
 * element that holds them, and language picks the document's language from the finished nodes.
 */
#include "structuretree.h"

#include "pdfsource.h"

#include <poppler/Catalog.h>
#include <poppler/Dict.h>
#include <poppler/PDFDoc.h>
#include <poppler/XRef.h>

#include <QSet>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Deeper kid entries are dropped, and array levels count toward the depth too. This keeps the
// recursion bounded however deeply the file nests its entries.
constexpr int kMaxDepth = 200;
// A role-map chain longer than this gives up and yields NonStruct, so a loop such as A mapped to B
// and B mapped to A still ends.
constexpr int kRoleMapSteps = 16;

class TreeReader
{
public:
    // The reader only holds references, so the document and the tree must outlive it.
    TreeReader(PDFDoc &document, StructureTree &tree) : doc(document), tree(tree) { }

    void read(const Object &root)
    {
        // Catalog::findPage walks the page list; one map serves every element.
        Catalog *catalog = doc.getCatalog();
        // Pages are numbered from 1 here but stored 0-based: page 1's object maps to 0.
        for (int i = 1; i <= doc.getNumPages(); ++i) {
            if (const Ref *ref = catalog->getPageRef(i))
                pageIndex.emplace(*ref, i - 1);
        }
        // K is read without resolving references, so readKids still sees each reference and can
        // record it in visited. The roots start with parent -1, page -1 and depth 0.
        roleMap = root.dictLookup("RoleMap");
        readKids(root.dictLookupNF("K"), -1, -1, 0);
    }

private:
    // A Pg that is not a reference, or names no page known either way, falls back to the page
    // inherited from the enclosing element. Only a miss in the live page list triggers the
    // one-time scan for former pages.
    int pageOf(const Object &pageRef, int inherited)
    {
        if (!pageRef.isRef())
            return inherited;
        const auto it = pageIndex.find(pageRef.getRef());
        if (it != pageIndex.end())
            return it->second;
        const auto former = formerPages().find(pageRef.getRef());
        return former != formerPages().end() ? former->second : inherited;
    }

    // A print filter (CUPS's pdftopdf) gives every page a new object that paints the old page
    // as a form, and leaves the tree naming the old page objects, which are no longer in the
    // page list. When there is one such old page for every page, each with its key into the
    // parent tree, the keys in order follow the pages in order. Read once, when first needed.
    const std::map<Ref, int> &formerPages()
    {
        if (formerPagesRead)
            return formerPageIndex;
        // The flag is set before scanning, so a scan that finds nothing usable is not repeated on
        // the next miss.
        formerPagesRead = true;
        XRef *xref = doc.getXRef();
        std::vector<std::pair<int, Ref>> former;
        // Walks every object number in the cross-reference table, because the old page objects are
        // reachable from nothing but the tree.
        for (int number = 0; number < xref->getNumObjects(); ++number) {
            const XRefEntry *entry = xref->getEntry(number, false);
            if (!entry || entry->type == xrefEntryFree)
                continue;
            // For an object stored in an object stream, the entry's gen field is not a generation
            // number, so the reference uses 0.
            const Ref ref{number, entry->type == xrefEntryCompressed ? 0 : entry->gen};
            // Pages still in the page list are skipped. Only Page dictionaries outside it that
            // carry an integer StructParents are gathered.
            if (pageIndex.count(ref))
                continue;
            const Object object = xref->fetch(ref);
            if (!object.isDict("Page"))
                continue;
            const Object key = object.dictLookup("StructParents");
            if (key.isInt())
                former.emplace_back(key.getInt(), ref);
        }
        // Unless there is exactly one old page per page, the map stays empty and pageOf keeps the
        // inherited page. For example, 9 old pages found in a 10-page file are all ignored.
        if (int(former.size()) != doc.getNumPages())
            return formerPageIndex;
        // Sorting by StructParents key gives the page order: keys 4, 0 and 2 sort to 0, 2, 4, so
        // the object keyed 4 becomes page 2.
        std::sort(former.begin(), former.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (int page = 0; page < int(former.size()); ++page)
            formerPageIndex.emplace(former[size_t(page)].second, page);
        return formerPageIndex;
    }

    // A standard name is returned at once, even when the role map also lists it. For example,
    // "Heading1" mapped to "H1" returns H1 on the second step. A missing role map, an unmapped
    // name or a non-name value ends the chain in NonStruct.
    QString resolveType(const QString &raw) const
    {
        QString type = raw;
        for (int step = 0; step < kRoleMapSteps; ++step) {
            if (IsStandardStructureType(type))
                return type;
            if (!roleMap.isDict())
                break;
            const Object mapped = roleMap.dictLookup(type.toUtf8().constData());
            if (!mapped.isName())
                break;
            type = QString::fromUtf8(mapped.getName());
        }
        return QStringLiteral("NonStruct");
    }

    void readAttributes(const Object &attributes, StructureNode &node)
    {
        // A can be a single attribute dictionary or an array of them. Each dictionary is read in
        // turn, so a later one overrides an earlier one for the same key.
        if (attributes.isArray()) {
            for (int i = 0; i < attributes.arrayGetLength(); ++i)
                readAttributes(attributes.arrayGet(i), node);
            return;
        }
        if (!attributes.isDict())
            return;
        const Object rowSpan = attributes.dictLookup("RowSpan");
        // Spans are kept only when above 1 and are capped at 1000: a RowSpan of 5000 becomes 1000,
        // and 0 or a negative value leaves the default 1.
        if (rowSpan.isInt() && rowSpan.getInt() > 1)
            node.rowSpan = std::min(rowSpan.getInt(), 1000);
        const Object colSpan = attributes.dictLookup("ColSpan");
        if (colSpan.isInt() && colSpan.getInt() > 1)
            node.colSpan = std::min(colSpan.getInt(), 1000);
        const Object scope = attributes.dictLookup("Scope");
        if (scope.isName())
            node.scope = QString::fromUtf8(scope.getName());
        const Object numbering = attributes.dictLookup("ListNumbering");
        if (numbering.isName())
            node.listNumbering = QString::fromUtf8(numbering.getName());
        const Object indent = attributes.dictLookup("StartIndent");
        if (indent.isNum())
            node.startIndent = indent.getNum();
        const Object shift = attributes.dictLookup("BaselineShift");
        if (shift.isNum())
            node.baselineShift = shift.getNum();
        const Object box = attributes.dictLookup("BBox");
        // The box is taken only when it holds exactly four numbers, and one non-number discards
        // all of it. normalized() turns swapped corners into a box with positive width and height.
        if (box.isArray() && box.arrayGetLength() == 4) {
            double v[4];
            bool ok = true;
            for (int i = 0; i < 4; ++i) {
                const Object n = box.arrayGet(i);
                ok = ok && n.isNum();
                v[i] = ok ? n.getNum() : 0;
            }
            if (ok)
                node.bbox = QRectF(QPointF(v[0], v[1]), QPointF(v[2], v[3])).normalized();
        }
    }

    // Reads one kid entry (an MCID, a marked-content or object reference, an element, or
    // an array of these) into the element `parent` (-1: the roots).
    void readKids(const Object &entry, int parent, int page, int depth)
    {
        if (depth > kMaxDepth)
            return;
        // Array items are read as kids of the same parent, one level deeper.
        if (entry.isArray()) {
            for (int i = 0; i < entry.arrayGetLength(); ++i)
                readKids(entry.arrayGetNF(i), parent, page, depth + 1);
            return;
        }
        // A bare integer is an MCID on the inherited page, which is the element's own Pg or else
        // one inherited from further up.
        if (entry.isInt()) {
            addContent(parent, {StructureContent::Kind::MarkedContent, page, entry.getInt(), Ref::INVALID()});
            return;
        }
        Ref ref = Ref::INVALID();
        Object value;
        if (entry.isRef()) {
            ref = entry.getRef();
            // Each referenced object is read only once: a second visit is skipped, so cycles end
            // and shared subtrees are not duplicated. Dictionaries written inline are not tracked.
            if (!visited.insert(ref).second)
                return;
            value = entry.fetch(doc.getXRef());
        } else {
            value = entry.copy();
        }
        if (!value.isDict())
            return;
        const Object type = value.dictLookup("Type");
        // An MCR dictionary, or any dictionary with an integer MCID that is not typed StructElem,
        // counts as a marked-content reference.
        if (type.isName("MCR") || (!type.isName("StructElem") && value.dictLookup("MCID").isInt())) {
            const Object mcid = value.dictLookup("MCID");
            // Marked content of a form XObject (/Stm) is not read: the page's own stream carries it.
            if (mcid.isInt() && !value.dictLookupNF("Stm").isRef())
                addContent(parent, {StructureContent::Kind::MarkedContent, pageOf(value.dictLookupNF("Pg"), page), mcid.getInt(),
                                    Ref::INVALID()});
            return;
        }
        // An OBJR gives object content with MCID -1, and only when its Obj is a reference.
        if (type.isName("OBJR")) {
            const Object &object = value.dictLookupNF("Obj");
            if (object.isRef())
                addContent(parent, {StructureContent::Kind::Object, pageOf(value.dictLookupNF("Pg"), page), -1, object.getRef()});
            return;
        }
        const Object kind = value.dictLookup("S");
        // Any other dictionary must name its type in S to become an element. Without it, the
        // dictionary is dropped together with its kids.
        if (!kind.isName())
            return;
        StructureNode node;
        node.type = resolveType(QString::fromUtf8(kind.getName()));
        node.page = pageOf(value.dictLookupNF("Pg"), page);
        node.parent = parent;
        // Alt has its whitespace collapsed, ActualText is kept exactly as written, and Lang is
        // only trimmed.
        node.alt = PdfText(value.dictLookup("Alt")).simplified();
        node.actualText = PdfText(value.dictLookup("ActualText"));
        node.lang = PdfText(value.dictLookup("Lang")).trimmed();
        readAttributes(value.dictLookup("A"), node);
        // Nodes are addressed by index, not pointer, because the vector grows while the recursion
        // below runs. For the same reason tree.nodes[index] is read again after the push.
        const int index = int(tree.nodes.size());
        tree.nodes.push_back(std::move(node));
        // A top-level element joins roots; any other element is appended to its parent's kids as a
        // node entry with empty content.
        if (parent < 0)
            tree.roots.push_back(index);
        else
            tree.nodes[parent].kids.push_back({index, {}});
        // The element's own page becomes the fallback page for everything beneath it.
        readKids(value.dictLookupNF("K"), index, tree.nodes[index].page, depth + 1);
    }

    void addContent(int parent, const StructureContent &content)
    {
        // Content sitting directly under the root (parent -1) is dropped, since only an element
        // can own content.
        if (parent >= 0)
            tree.nodes[parent].kids.push_back({-1, content});
    }

    PDFDoc &doc;
    StructureTree &tree;
    Object roleMap;
    std::set<Ref> visited;
    std::map<Ref, int> pageIndex;
    std::map<Ref, int> formerPageIndex;
    bool formerPagesRead = false;
};

} // namespace

bool IsStandardStructureType(const QString &type)
{
    static const QSet<QString> standard{
        // PDF 1.7
        "Document", "Part", "Art", "Sect", "Div", "BlockQuote", "Caption", "TOC", "TOCI", "Index", "NonStruct", "Private",
        "P", "H", "H1", "H2", "H3", "H4", "H5", "H6", "L", "LI", "Lbl", "LBody", "Table", "TR", "TH", "TD", "THead", "TBody",
        "TFoot", "Span", "Quote", "Note", "Reference", "BibEntry", "Code", "Link", "Annot", "Ruby", "RB", "RT", "RP",
        "Warichu", "WT", "WP", "Figure", "Formula", "Form",
        // PDF 2.0
        "DocumentFragment", "Aside", "Title", "FENote", "Sub", "Em", "Strong", "Artifact"};
    return standard.contains(type);
}

// Without a catalog or a StructTreeRoot the tree comes back empty with present false. A root with
// no readable K gives present true but no nodes.
StructureTree StructureTree::Read(PDFDoc &document)
{
    StructureTree tree;
    const Object catalog = document.getXRef()->getCatalog();
    if (!catalog.isDict())
        return tree;
    const Object root = catalog.dictLookup("StructTreeRoot");
    if (!root.isDict())
        return tree;
    tree.present = true;
    TreeReader(document, tree).read(root);
    return tree;
}

QString StructureTree::language() const
{
    // The first root in order with a non-empty Lang decides.
    for (const int root : roots) {
        if (!nodes[size_t(root)].lang.isEmpty())
            return nodes[size_t(root)].lang;
    }
    std::map<QString, int> named;
    for (const StructureNode &node : nodes) {
        if (!node.lang.isEmpty())
            ++named[node.lang];
    }
    // Otherwise the Lang named by the most nodes wins. On a tie max_element keeps the first, and
    // std::map orders keys alphabetically: "de" and "en" three times each gives "de". When no node
    // names a language the result is empty.
    const auto most = std::max_element(named.begin(), named.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    return most == named.end() ? QString() : most->first;
}
