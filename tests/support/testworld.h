#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A private user world for the real program and its companions: config, data, runtime and
// temporary folders of its own, as a new user's would be, except that the document engine's
// profile made once for the test run is already in place. The end-to-end suites run the
// chain in such a world: in this test process (process()) or in programs they start
// (environment()).
class TestWorld {
public:
    // A new world in a temporary folder of its own; gone with the object, its document
    // engine ended.
    TestWorld();
    ~TestWorld();
    TestWorld(const TestWorld &) = delete;
    TestWorld &operator=(const TestWorld &) = delete;

    // The world this test process lives in: the XDG variables already point at it.
    static TestWorld &process();

    QString root() const { return m_root; }
    QString dataHome() const { return m_root + QStringLiteral("/data"); }
    // The environment of a program run in this world, without a display.
    QProcessEnvironment environment(const QProcessEnvironment &base = QProcessEnvironment::systemEnvironment()) const;
    // Registers the virtual printer in this world, as its installer does; false with the
    // installer's own words when it fails.
    bool installPrinter(QString *error = nullptr) const;
    // The work folder on drive C: and everything the program logged there.
    QString workFolder() const;
    QString runLog() const;

private:
    explicit TestWorld(const QString &existingRoot);
    void prepare();

    std::unique_ptr<QTemporaryDir> m_owned;
    QString m_root;
};
