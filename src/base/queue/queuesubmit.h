#pragma once

#include "base/queue/brokerconnection.h"
#include "base/util/cancellation.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace queue {

struct SubmitOptions {
    BrokerAddress broker;
    Topology topology;
    QString root;
    QString outFolder;  // relative to the root; empty: each book beside its document
    QStringList inputs; // documents and folders inside the root
    bool wait = false;
    // With wait: how long to go on waiting when no outcome comes at all.
    std::chrono::seconds quietLimit{3600};
};

// The documents named by the inputs (folders searched through for the six kinds), each
// with its book, both relative to the root. A book's name already taken by another
// document of the same submission gets " (2)", " (3)" … Nothing, with the reason, when an
// input lies outside the root or does not exist.
struct SubmittedDocument {
    QString document;
    QString book;
};
std::optional<QList<SubmittedDocument>> CollectDocuments(const SubmitOptions &options, QString *reason);

// `orvalis submit`: one persistent job per document, counted as submitted only when the
// broker confirmed it; with wait, follows the submission's outcomes until each document
// has its final one. Answers the exit code (QueueCode, or StoppedBySignal).
int RunSubmit(const SubmitOptions &options, const Cancellation &stop);

} // namespace queue
