/*
 * Builds list files for the watermark tests and moves every published setting of an object off its
 * default, so that save-and-load round trips show each value.
 */
#include "watermarktesthelpers.h"

#include "testenv.h"

QString writeListFile(const QTemporaryDir &dir, const QString &name, const QByteArray &entries)
{
    return TestEnvironment::writeFile(dir.filePath(name),
                                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<WaterMarks>\n"
                                      "<WatermarkVersion>1.1</WatermarkVersion>\n"
                                      + entries + "\n</WaterMarks>\n");
}

void setEveryValueAwayFromDefault(TComponent &settings, int seed)
{
    using published::Kind;
    int n = seed;
    // Name and Tag are skipped. For every other property n rises by one, so each one gets its own
    // offset from its default.
    for (const published::Property &p : settings.publishedProperties()) {
        if (p.name == QLatin1String("Name") || p.name == QLatin1String("Tag"))
            continue;
        ++n;
        const published::Value &d = p.defaultValue;
        switch (p.kind) {
        case Kind::Boolean:
            // Booleans are held as qint64: a default of 0 becomes 1, and anything else becomes 0.
            p.set(settings, qint64(std::get<qint64>(d) == 0 ? 1 : 0));
            break;
        case Kind::Float:
            p.set(settings, std::get<double>(d) + 0.375 + n); // exact in eight decimals
            break;
        case Kind::String:
            // The text carries XML special characters, quotes and non-ASCII letters, so that
            // escaping and encoding are exercised.
            p.set(settings, QStringLiteral("%1 <&> \"%2\" \u00FC\u6F22 #%3").arg(p.name).arg(seed).arg(n));
            break;
        default:
            // The remaining kinds hold integers; a default of 5 with n = 3 becomes 9.
            p.set(settings, std::get<qint64>(d) + 1 + n);
        }
    }
}
