#pragma once

#include <QAnyStringView>
#include <QFlags>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

class TComponent;

// Published properties: for each class an ordered table of its persistent settings (name,
// kind, default, getter and setter), inherited properties first. The settings store keeps
// them in the registry and the watermark list file keeps them as XML elements; both walk
// the table and dispatch on the kind, never on a property's name.
namespace published {

enum class Kind {
    Integer,     // signed or unsigned, up to 32 bits
    Word,        // 16-bit unsigned
    Enumeration,
    Boolean,
    Char,        // single 8-bit character
    Float,
    String,
    WideString,
    StringList,
    Int64,
    Set,
    Other,       // events and anything else that is neither stored nor copied
};

// The kind's name as it appears in diagnostics and tests ("Integer", "Boolean" ...).
const char *kindName(Kind kind);

// A property value in its generic form: the ordinal kinds (Integer, Word, Enumeration,
// Boolean, Char, Set) and Int64 as qint64, Float as double, String and WideString as
// QString, StringList as QStringList; Other carries nothing.
using Value = std::variant<std::monostate, qint64, double, QString, QStringList>;

struct Property {
    QString name;
    Kind kind = Kind::Other;
    Value defaultValue;
    std::function<Value(const TComponent &)> get;
    std::function<void(TComponent &, const Value &)> set;
};

// The published properties of one class: its parent's table followed by its own entries.
class Table {
public:
    Table(const char *className, const Table *parent, std::vector<Property> own);

    QString className() const { return m_className; }
    const Table *parent() const { return m_parent; }

    int count() const { return int(m_properties.size()); }
    const Property &at(int index) const { return m_properties.at(std::size_t(index)); }
    // Letter case is ignored, as for registry value names.
    const Property *find(QAnyStringView name) const;
    // True for the class itself and for every class derived from it.
    bool inheritsFrom(const Table &other) const;

    auto begin() const { return m_properties.begin(); }
    auto end() const { return m_properties.end(); }

private:
    QString m_className;
    const Table *m_parent;
    std::vector<Property> m_properties;
};

namespace detail {

template <class T> struct IsFlags : std::false_type {};
template <class E> struct IsFlags<QFlags<E>> : std::true_type {};
template <class> inline constexpr bool alwaysFalse = false;

template <class V> constexpr Kind kindOf()
{
    if constexpr (std::is_same_v<V, bool>)
        return Kind::Boolean;
    else if constexpr (std::is_same_v<V, char>)
        return Kind::Char;
    else if constexpr (std::is_same_v<V, quint16>)
        return Kind::Word;
    else if constexpr (std::is_integral_v<V> && sizeof(V) == 8)
        return Kind::Int64;
    else if constexpr (std::is_integral_v<V> && sizeof(V) <= 4)
        return Kind::Integer;
    else if constexpr (std::is_enum_v<V>)
        return Kind::Enumeration;
    else if constexpr (std::is_floating_point_v<V>)
        return Kind::Float;
    else if constexpr (std::is_same_v<V, QString>)
        return Kind::String;
    else if constexpr (std::is_same_v<V, std::wstring>)
        return Kind::WideString;
    else if constexpr (std::is_same_v<V, QStringList>)
        return Kind::StringList;
    else if constexpr (IsFlags<V>::value)
        return Kind::Set;
    else
        static_assert(alwaysFalse<V>, "this type cannot be a published property");
}

template <class V> Value toValue(const V &v)
{
    constexpr Kind kind = kindOf<V>();
    if constexpr (kind == Kind::Char)
        return qint64(static_cast<unsigned char>(v));
    else if constexpr (kind == Kind::Set)
        return qint64(v.toInt());
    else if constexpr (kind == Kind::Float)
        return double(v);
    else if constexpr (kind == Kind::String || kind == Kind::StringList)
        return v;
    else if constexpr (kind == Kind::WideString)
        return QString::fromStdWString(v);
    else
        return qint64(v);
}

// Whether a generic value has the form that a property of type V takes.
template <class V> bool fits(const Value &value)
{
    constexpr Kind kind = kindOf<V>();
    if constexpr (kind == Kind::Float)
        return std::holds_alternative<double>(value);
    else if constexpr (kind == Kind::String || kind == Kind::WideString)
        return std::holds_alternative<QString>(value);
    else if constexpr (kind == Kind::StringList)
        return std::holds_alternative<QStringList>(value);
    else
        return std::holds_alternative<qint64>(value);
}

// Converts a generic value back; a value of the wrong alternative leaves `current`.
template <class V> V fromValue(const Value &value, const V &current)
{
    constexpr Kind kind = kindOf<V>();
    if constexpr (kind == Kind::Float) {
        const double *d = std::get_if<double>(&value);
        return d ? V(*d) : current;
    } else if constexpr (kind == Kind::String || kind == Kind::StringList) {
        const V *s = std::get_if<V>(&value);
        return s ? *s : current;
    } else if constexpr (kind == Kind::WideString) {
        const QString *s = std::get_if<QString>(&value);
        return s ? s->toStdWString() : current;
    } else {
        const qint64 *i = std::get_if<qint64>(&value);
        if (!i)
            return current;
        if constexpr (kind == Kind::Boolean)
            return *i != 0;
        else if constexpr (kind == Kind::Set)
            return V::fromInt(int(*i));
        else if constexpr (kind == Kind::Char)
            return char(static_cast<unsigned char>(*i));
        else
            return static_cast<V>(*i); // integers keep their low bits, as a register would
    }
}

template <class T> struct Decay { using type = std::remove_cvref_t<T>; };

} // namespace detail

// A property kept in a data member: field("hTimeout", &TSecuritySet::hTimeout, 60).
// The kind follows from the member's type, so it cannot disagree with it.
template <class Owner, class V, class D>
Property field(const char *name, V Owner::*member, const D &defaultValue)
{
    static_assert(std::is_base_of_v<TComponent, Owner>);
    Property p;
    p.name = QString::fromLatin1(name);
    p.kind = detail::kindOf<V>();
    p.defaultValue = detail::toValue<V>(V(defaultValue));
    p.get = [member](const TComponent &object) {
        return detail::toValue<V>(static_cast<const Owner &>(object).*member);
    };
    p.set = [member](TComponent &object, const Value &value) {
        V &target = static_cast<Owner &>(object).*member;
        target = detail::fromValue<V>(value, target);
    };
    return p;
}

// A property read through a getter and written through a setter with effects of its own:
// accessor("PPDFPropertyTitles", &TAPPSettings::PPDFPropertyTitles,
//          &TAPPSettings::SetPPDFPropertyTitles, QString()).
template <class Owner, class R, class P, class D>
Property accessor(const char *name, R (Owner::*getter)() const, void (Owner::*setter)(P),
                  const D &defaultValue)
{
    static_assert(std::is_base_of_v<TComponent, Owner>);
    using V = typename detail::Decay<R>::type;
    static_assert(std::is_same_v<V, typename detail::Decay<P>::type>,
                  "getter and setter must agree on the type");
    Property p;
    p.name = QString::fromLatin1(name);
    p.kind = detail::kindOf<V>();
    p.defaultValue = detail::toValue<V>(V(defaultValue));
    p.get = [getter](const TComponent &object) {
        return detail::toValue<V>((static_cast<const Owner &>(object).*getter)());
    };
    // A value of the wrong form never reaches the setter, whose effects could differ
    // from a plain assignment.
    p.set = [getter, setter](TComponent &object, const Value &value) {
        if (!detail::fits<V>(value))
            return;
        Owner &owner = static_cast<Owner &>(object);
        (owner.*setter)(detail::fromValue<V>(value, (owner.*getter)()));
    };
    return p;
}

} // namespace published

// Declares a class's published property table. The class defines staticProperties() in its
// source file, listing its own properties in order on top of its parent's table.
#define ORVALIS_PUBLISHED                                                                  \
public:                                                                                    \
    static const published::Table &staticProperties();                                     \
    const published::Table &publishedProperties() const override { return staticProperties(); }

// The root of every class with published properties; it publishes `Name` and `Tag`.
class TComponent {
public:
    TComponent() = default;
    virtual ~TComponent() = default;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    QString Name;
    qint32 Tag = 0;

    static const published::Table &staticProperties();
    virtual const published::Table &publishedProperties() const { return staticProperties(); }

    // Generic access by name (letter case ignored); an unknown name reads as an empty
    // value and answers false on writing.
    published::Value publishedValue(QAnyStringView name) const;
    bool setPublishedValue(QAnyStringView name, const published::Value &value);

protected:
    // Gives every published property its table default. Called by the constructor of each
    // concrete class, where the class's full table is already in reach.
    void applyPublishedDefaults();
};
