#pragma once

#include "mail/pop3client.h"

#include <gtest/gtest.h>

// Every message's listing from first to last, checking that the batches come in order and
// none is larger than the client's batch.
inline QList<mail::Pop3Client::Listed> listAll(mail::Pop3Client &pop, int first, int last)
{
    QList<mail::Pop3Client::Listed> all;
    int expected = first;
    pop.headers(first, last, [&](int from, const QList<mail::Pop3Client::Listed> &listed) {
        EXPECT_EQ(from, expected);
        EXPECT_LE(listed.size(), mail::Pop3Client::kPipelineBatch);
        expected += listed.size();
        all += listed;
    });
    return all;
}
