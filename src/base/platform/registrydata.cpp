/*
 * Keeps a hive as an in-memory tree of nodes, each holding case-insensitively ordered values and
 * subkeys, and resolves backslash paths against it. Lookups walk the tree from the root one path
 * part at a time. createKey and setValue build missing nodes on the way, and deleteKey erases a
 * whole subtree through its parent's map. Copies clone the whole tree, and moves leave a fresh
 * empty root behind so the source stays usable. Text conversion is handed to RegistryText; parse
 * turns any dropped line into failure and an empty tree.
 */
#include "base/platform/registrydata.h"

#include <utility>

namespace platform {

namespace {

// Empty parts are skipped, so "\Software\\X\" and "Software\X" name the same key, and "" or "\"
// gives no parts, which is the root.
QStringList splitPath(const QString &path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// Key names are written bare inside "[...]", so they cannot carry line breaks or other
// control characters (Windows does not allow them either).
bool isValidKeyName(const QString &name)
{
    // Only C0 controls below U+0020 are refused; DEL and non-ASCII characters pass.
    for (QChar c : name) {
        if (c.unicode() < 0x20)
            return false;
    }
    return true;
}

// One bad part rejects the whole path, so no parent keys get created for it either.
bool isValidKeyPath(const QStringList &parts)
{
    for (const QString &part : parts) {
        if (!isValidKeyName(part)) {
            qWarning("Registry key name %s holds control characters; ignored", qPrintable(part));
            return false;
        }
    }
    return true;
}

// Deep copy: values are copied, and each child is cloned recursively, so the copy shares no node
// with the source.
std::unique_ptr<RegistryNode> cloneNode(const RegistryNode &node)
{
    auto copy = std::make_unique<RegistryNode>();
    copy->name = node.name;
    copy->values = node.values;
    for (const auto &[name, child] : node.subkeys)
        copy->subkeys.emplace(name, cloneNode(*child));
    return copy;
}
} // namespace

// ---- RegistryValue ----

RegistryValue RegistryValue::fromDword(quint32 v)
{
    RegistryValue r;
    r.type = RegistryType::Dword;
    r.dword = v;
    return r;
}

RegistryValue RegistryValue::fromString(const QString &v)
{
    RegistryValue r;
    r.type = RegistryType::String;
    r.string = v;
    return r;
}

RegistryValue RegistryValue::fromBinary(const QByteArray &v)
{
    RegistryValue r;
    r.type = RegistryType::Binary;
    r.binary = v;
    return r;
}

bool RegistryValue::operator==(const RegistryValue &other) const
{
    // Only the field that matches the type is compared, so two Dword values with the same dword
    // but different leftover string fields are equal.
    if (type != other.type)
        return false;
    switch (type) {
    case RegistryType::Dword: return dword == other.dword;
    case RegistryType::String: return string == other.string;
    case RegistryType::Binary: return binary == other.binary;
    }
    return false;
}

// ---- RegistryData ----

RegistryData::RegistryData() : m_root(std::make_unique<RegistryNode>()) {}

RegistryData::RegistryData(RegistryRoot root) : m_root(std::make_unique<RegistryNode>()), m_rootKind(root) {}

RegistryData::RegistryData(const RegistryData &other) : m_root(cloneNode(*other.m_root)), m_rootKind(other.m_rootKind) {}

RegistryData &RegistryData::operator=(const RegistryData &other)
{
    if (this != &other) {
        m_root = cloneNode(*other.m_root);
        m_rootKind = other.m_rootKind;
    }
    return *this;
}

// The source gets a new empty root rather than a null pointer, because every member dereferences
// m_root without checking.
RegistryData::RegistryData(RegistryData &&other)
    : m_root(std::exchange(other.m_root, std::make_unique<RegistryNode>())), m_rootKind(other.m_rootKind)
{
}

RegistryData &RegistryData::operator=(RegistryData &&other)
{
    if (this != &other) {
        m_root = std::exchange(other.m_root, std::make_unique<RegistryNode>());
        m_rootKind = other.m_rootKind;
    }
    return *this;
}

QString RegistryData::rootName(RegistryRoot root)
{
    return root == RegistryRoot::ClassesRoot ? QStringLiteral("HKEY_CLASSES_ROOT") : QStringLiteral("HKEY_CURRENT_USER");
}

bool RegistryData::isEmpty() const
{
    return m_root->values.empty() && m_root->subkeys.empty();
}

const RegistryNode *RegistryData::find(const QString &path) const
{
    // Each part is looked up through the map's case-insensitive comparator, so "software\x" finds
    // a key stored as "Software\X". The empty path answers the root, and the first missing part
    // answers null.
    const RegistryNode *node = m_root.get();
    for (const QString &part : splitPath(path)) {
        const auto it = node->subkeys.find(part);
        if (it == node->subkeys.end())
            return nullptr;
        node = it->second.get();
    }
    return node;
}

RegistryNode *RegistryData::find(const QString &path)
{
    // The non-const overload reuses the const walk; the nodes belong to this object, which is
    // non-const here.
    return const_cast<RegistryNode *>(std::as_const(*this).find(path));
}

bool RegistryData::keyExists(const QString &path) const
{
    return find(path) != nullptr;
}

void RegistryData::createKey(const QString &path)
{
    const QStringList parts = splitPath(path);
    if (!isValidKeyPath(parts))
        return;
    RegistryNode *node = m_root.get();
    for (const QString &part : parts) {
        // operator[] inserts an empty pointer for a missing part, which is filled in below. An
        // existing key keeps its stored spelling, so createKey("SOFTWARE") over "Software" changes
        // nothing.
        auto &child = node->subkeys[part];
        if (!child) {
            child = std::make_unique<RegistryNode>();
            child->name = part;
        }
        node = child.get();
    }
}

bool RegistryData::deleteKey(const QString &path)
{
    QStringList parts = splitPath(path);
    if (parts.isEmpty())
        return false; // the root itself cannot go
    const QString last = parts.takeLast();
    // The parent is found from the remaining parts; a missing parent and a missing last part both
    // answer false.
    RegistryNode *parent = find(parts.join(QLatin1Char('\\')));
    return parent && parent->subkeys.erase(last) > 0;
}

QStringList RegistryData::subkeyNames(const QString &path) const
{
    QStringList names;
    // Names come from each node's stored spelling, in case-insensitive order; a missing key gives
    // an empty list.
    if (const RegistryNode *node = find(path)) {
        for (const auto &[key, child] : node->subkeys)
            names << child->name;
    }
    return names;
}

QStringList RegistryData::valueNames(const QString &path) const
{
    QStringList names;
    if (const RegistryNode *node = find(path)) {
        for (const auto &[name, value] : node->values)
            names << name;
    }
    return names;
}

std::optional<RegistryValue> RegistryData::value(const QString &path, const QString &name) const
{
    const RegistryNode *node = find(path);
    if (!node)
        return std::nullopt;
    const auto it = node->values.find(name);
    if (it == node->values.end())
        return std::nullopt;
    return it->second;
}

void RegistryData::setValue(const QString &path, const QString &name, const RegistryValue &value)
{
    // createKey refuses a path with control characters; find then fails, and the value is not set,
    // with no error returned.
    createKey(path);
    if (RegistryNode *node = find(path))
        node->values.insert_or_assign(name, value); // an existing entry keeps its first spelling
}

bool RegistryData::deleteValue(const QString &path, const QString &name)
{
    RegistryNode *node = find(path);
    return node && node->values.erase(name) > 0;
}

QByteArray RegistryData::toText() const
{
    return RegistryText::write(*this);
}

bool RegistryData::parse(const QByteArray &text, QString *error)
{
    QList<RegistryLineError> dropped;
    // The whole tree is replaced, so earlier content is gone even when the parse succeeds.
    parseKeepingWhatParses(text, dropped);
    if (dropped.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("line %1: %2").arg(dropped.first().line).arg(dropped.first().reason);
    // Throws away the partial tree read above, so a failed parse leaves this empty.
    m_root = std::make_unique<RegistryNode>();
    return false;
}

void RegistryData::parseKeepingWhatParses(const QByteArray &text, QList<RegistryLineError> &dropped)
{
    RegistryText::read(text, *this, dropped);
}

} // namespace platform
