/*
 * Turns PDF link annotations into book link targets through poppler. ReadLinkTargets walks the
 * link elements of the structure tree. For each annotation object under an element, ResolveLink
 * reads a poppler action from it. FromDestination maps a destination inside the document onto a
 * 0-based page and a y in page coordinates, using that page's content. URI actions become trimmed
 * URLs, and any other action leaves the target invalid.
 */
#include "linktargets.h"

#include <poppler/Link.h>
#include <poppler/PDFDoc.h>
#include <poppler/goo/GooString.h>

namespace {

LinkTarget FromDestination(PDFDoc &document, const DocumentContent &content, const LinkDest *dest)
{
    LinkTarget target;
    if (!dest || !dest->isOk())
        return target;
    // Poppler numbers pages from 1. A destination beyond the pages read into `content` gives no
    // target.
    const int page = dest->isPageRef() ? document.findPage(dest->getPageRef()) : dest->getPageNum();
    if (page < 1 || page > int(content.pages.size()))
        return target;
    target.page = page - 1;
    const PageContent &pageContent = content.pages[size_t(target.page)];
    // Only these destination kinds carry a top, and XYZ only when its top is set. Any other kind
    // points at the top of the page, y 0.
    const bool hasTop = dest->getKind() == destXYZ ? dest->getChangeTop()
                                                    : dest->getKind() == destFitH || dest->getKind() == destFitBH || dest->getKind() == destFitR;
    // toPage turns the PDF point into the page coordinates of LinkTarget, whose y runs downwards.
    target.y = hasTop ? pageContent.toPage(dest->getLeft(), dest->getTop()).y() : 0;
    return target;
}

} // namespace

LinkTarget ResolveLink(PDFDoc &document, const DocumentContent &content, Ref annotation)
{
    const Object annot = document.getXRef()->fetch(annotation);
    if (!annot.isDict() || !annot.dictLookup("Subtype").isName("Link"))
        return {};
    std::unique_ptr<LinkAction> action;
    const Object actionObject = annot.dictLookup("A");
    // When an annotation has both, /A is used and /Dest is ignored.
    if (actionObject.isDict()) {
        action = LinkAction::parseAction(&actionObject);
    } else {
        const Object destObject = annot.dictLookup("Dest");
        if (!destObject.isNull())
            action = LinkAction::parseDest(&destObject);
    }
    if (!action || !action->isOk())
        return {};
    LinkTarget target;
    if (action->getKind() == actionURI) {
        target.url = QString::fromStdString(static_cast<const LinkURI *>(action.get())->getURI()).trimmed();
    } else if (action->getKind() == actionGoTo) {
        const auto *goTo = static_cast<const LinkGoTo *>(action.get());
        if (goTo->getDest()) {
            target = FromDestination(document, content, goTo->getDest());
        } else if (goTo->getNamedDest()) {
            // A named destination is looked up by name in the document before it is mapped like an
            // explicit one.
            const std::unique_ptr<LinkDest> dest = document.findDest(goTo->getNamedDest());
            target = FromDestination(document, content, dest.get());
        }
    }
    return target;
}

std::map<int, LinkTarget> ReadLinkTargets(PDFDoc &document, const StructureTree &tree, const DocumentContent &content)
{
    std::map<int, LinkTarget> targets;
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        const StructureNode &node = tree.nodes[i];
        if (node.type != "Link" && node.type != "Reference" && node.type != "Annot")
            continue;
        for (const StructureKid &kid : node.kids) {
            // Only object references directly under the element are annotations. Child elements
            // and marked content are skipped.
            if (kid.node >= 0 || kid.content.kind != StructureContent::Kind::Object)
                continue;
            const LinkTarget target = ResolveLink(document, content, kid.content.object);
            if (target.valid()) {
                targets[int(i)] = target;
                // The first annotation that leads anywhere wins, and any later ones of the same
                // element are not read.
                break;
            }
        }
    }
    return targets;
}
