/*
 * Implements lookup for published properties. Each class table copies its parent's entries before
 * its own, so a lookup or a walk sees inherited properties first. TComponent's generic access and
 * default-setting use the table of the object's most derived class, reached through the virtual
 * publishedProperties.
 */
#include "base/settings/publishedproperties.h"

namespace published {

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Integer: return "Integer";
    case Kind::Word: return "Word";
    case Kind::Enumeration: return "Enumeration";
    case Kind::Boolean: return "Boolean";
    case Kind::Char: return "Char";
    case Kind::Float: return "Float";
    case Kind::String: return "String";
    case Kind::WideString: return "WideString";
    case Kind::StringList: return "StringList";
    case Kind::Int64: return "Int64";
    case Kind::Set: return "Set";
    case Kind::Other: return "Other";
    }
    // Reached only for a value outside the enumerators, which the switch leaves unmatched.
    return "Other";
}

Table::Table(const char *className, const Table *parent, std::vector<Property> own)
    : m_className(QString::fromLatin1(className))
    , m_parent(parent)
{
    // Copying the parent's entries makes each table complete on its own, so find and iteration
    // never walk the parent chain.
    if (parent)
        m_properties = parent->m_properties;
    for (Property &p : own) {
        // A name published twice would be written twice under one value name.
        Q_ASSERT_X(!find(p.name), "published::Table", qPrintable(p.name));
        m_properties.push_back(std::move(p));
    }
}

const Property *Table::find(QAnyStringView name) const
{
    // A linear scan in table order that returns the first name equal to the given one when letter
    // case is ignored.
    for (const Property &p : m_properties)
        if (QAnyStringView::compare(name, p.name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

bool Table::inheritsFrom(const Table &other) const
{
    for (const Table *t = this; t; t = t->m_parent)
        if (t == &other)
            return true;
    return false;
}

} // namespace published

const published::Table &TComponent::staticProperties()
{
    using P = TComponent;
    static const published::Table table("TComponent", nullptr, {
        published::field("Name", &P::Name, QString()),
        published::field("Tag", &P::Tag, 0),
    });
    return table;
}

published::Value TComponent::publishedValue(QAnyStringView name) const
{
    const published::Property *p = publishedProperties().find(name);
    return p ? p->get(*this) : published::Value();
}

bool TComponent::setPublishedValue(QAnyStringView name, const published::Value &value)
{
    const published::Property *p = publishedProperties().find(name);
    if (!p)
        return false;
    // The setter converts the value itself; a value of the wrong form leaves the member unchanged,
    // yet true is still returned because the name was found.
    p->set(*this, value);
    return true;
}

void TComponent::applyPublishedDefaults()
{
    for (const published::Property &p : publishedProperties())
        p.set(*this, p.defaultValue);
}
