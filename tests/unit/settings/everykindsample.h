#pragma once

#include "base/settings/publishedproperties.h"

#include <QFlags>
#include <QString>
#include <QStringList>

#include <string>

enum class Shade { Light, Medium, Dark };
enum class Style { Bold = 1, Italic = 2, Underline = 4 };
Q_DECLARE_FLAGS(Styles, Style)

// A value for each property of an EveryKindSample: the defaults its table gives.
struct EveryKindValues {
    qint32 number{};
    quint16 small{};
    Shade tone{};
    bool flag{};
    char letter{};
    double ratio{};
    QString text;
    std::wstring wide;
    QStringList lines;
    qint64 big{};
    Styles look;
};

// A class with one property of every kind the mechanism knows, on the base a test needs (a
// plain component, a settings record), with the defaults that test counts on.
template <class Base, const EveryKindValues &Defaults>
class EveryKindSample : public Base {
    ORVALIS_PUBLISHED
public:
    EveryKindSample() { this->applyPublishedDefaults(); }

    qint32 Number{};
    quint16 Small{};
    Shade Tone{};
    bool Flag{};
    char Letter{};
    double Ratio{};
    QString Text;
    std::wstring Wide;
    QStringList Lines;
    qint64 Big{};
    Styles Look;
};

template <class Base, const EveryKindValues &Defaults>
const published::Table &EveryKindSample<Base, Defaults>::staticProperties()
{
    using P = EveryKindSample;
    using published::field;
    static const published::Table table("EveryKindSample", &Base::staticProperties(), {
        field("Number", &P::Number, Defaults.number),
        field("Small", &P::Small, Defaults.small),
        field("Tone", &P::Tone, Defaults.tone),
        field("Flag", &P::Flag, Defaults.flag),
        field("Letter", &P::Letter, Defaults.letter),
        field("Ratio", &P::Ratio, Defaults.ratio),
        field("Text", &P::Text, Defaults.text),
        field("Wide", &P::Wide, Defaults.wide),
        field("Lines", &P::Lines, Defaults.lines),
        field("Big", &P::Big, Defaults.big),
        field("Look", &P::Look, Defaults.look),
    });
    return table;
}
