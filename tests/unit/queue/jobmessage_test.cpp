#include "base/queue/jobmessage.h"

#include <gtest/gtest.h>

using namespace queue;

TEST(JobMessage, AJobReadsBackAsItWasWritten)
{
    Job job;
    job.jobId = QStringLiteral("j-1");
    job.submissionId = QStringLiteral("s-1");
    job.document = QStringLiteral("in/Report Ü.docx");
    job.book = QStringLiteral("out/Report Ü.epub");
    job.title = QStringLiteral("Report");
    job.language = QStringLiteral("de");
    QString reason;
    const std::optional<Job> read = ParseJob(JobBody(job), &reason);
    ASSERT_TRUE(read) << reason.toStdString();
    EXPECT_EQ(read->jobId, job.jobId);
    EXPECT_EQ(read->submissionId, job.submissionId);
    EXPECT_EQ(read->document, job.document);
    EXPECT_EQ(read->book, job.book);
    EXPECT_EQ(read->title, job.title);
    EXPECT_TRUE(read->author.isEmpty());
    EXPECT_EQ(read->language, job.language);
}

TEST(JobMessage, WhatIsNoJobIsRefusedWithItsReason)
{
    const struct {
        const char *body;
        const char *reason;
    } cases[] = {
        {"", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {"{\"job\":\"1\",\"submission\":\"s\",\"document\":\"a.doc\"}", "no \"book\""},
        {"{\"job\":\" \",\"submission\":\"s\",\"document\":\"a.doc\",\"book\":\"a.epub\"}", "no \"job\""},
        {"{\"job\":7,\"submission\":\"s\",\"document\":\"a.doc\",\"book\":\"a.epub\"}", "no \"job\""},
        {"{\"job\":\"1\",\"submission\":\"s\",\"document\":\"a.doc\",\"book\":\"a.epub\",\"title\":3}",
         "\"title\" is not a text"},
    };
    for (const auto &c : cases) {
        QString reason;
        EXPECT_FALSE(ParseJob(QByteArray(c.body), &reason)) << c.body;
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << c.body << " -> " << reason.toStdString();
    }
}

TEST(JobMessage, OutcomesCarryTheirVerdictAndOnlyRetriesAreNotFinal)
{
    for (const Outcome::Verdict verdict :
         {Outcome::Verdict::Book, Outcome::Verdict::Failed, Outcome::Verdict::Retried, Outcome::Verdict::GaveUp}) {
        Outcome outcome;
        outcome.jobId = QStringLiteral("j");
        outcome.verdict = verdict;
        outcome.exitCode = 5;
        outcome.reason = QStringLiteral("damaged");
        outcome.attempt = 2;
        outcome.size = 1234567890123;
        const std::optional<Outcome> read = ParseOutcome(OutcomeBody(outcome));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->verdict, verdict);
        EXPECT_EQ(read->exitCode, 5);
        EXPECT_EQ(read->reason, outcome.reason);
        EXPECT_EQ(read->attempt, 2);
        EXPECT_EQ(read->size, outcome.size);
        EXPECT_EQ(IsFinal(verdict), verdict != Outcome::Verdict::Retried);
    }
    EXPECT_FALSE(ParseOutcome("{\"job\":\"j\",\"verdict\":\"maybe\"}"));
}
