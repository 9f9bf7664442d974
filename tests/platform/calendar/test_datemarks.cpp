/*
 * Exercises the list of day marks without a widget, and the function that turns a hint into tool
 * tip markup. Marks are numbered from 0 in the order they are added, and that number is used to
 * read or change them.
 */
#include "platform/calendar/datemarks.h"

#include <gtest/gtest.h>

using namespace platform::calendar;

TEST(DateMarks, FindsTheFirstMarkOfADayAndGuardsPositions)
{
    DateMarks marks;
    EXPECT_EQ(marks.find(QDate(2006, 3, 10)), -1);
    EXPECT_EQ(marks.add({QDate(2006, 3, 10), QStringLiteral("uno"), Qt::yellow, MarkerShape::Circle}), 0);
    EXPECT_EQ(marks.add({QDate(2006, 3, 11), QStringLiteral("dos"), Qt::yellow, MarkerShape::Circle}), 1);
    EXPECT_EQ(marks.add({QDate(2006, 3, 10), QStringLiteral("otra"), Qt::yellow, MarkerShape::Circle}), 2);
    EXPECT_EQ(marks.find(QDate(2006, 3, 10)), 0);
    EXPECT_EQ(marks.find(QDate(2006, 3, 11)), 1);
    EXPECT_EQ(marks.find(QDate(2007, 3, 10)), -1);

    marks.setHint(1, QStringLiteral("dos\n\rtres"));
    EXPECT_EQ(marks.hint(1), QStringLiteral("dos\n\rtres"));
    // Only 0 to 2 exist here, so both writes are dropped, and reading outside the list gives an
    // empty hint or an invalid date.
    marks.setHint(7, QStringLiteral("nada"));
    marks.setHint(-1, QStringLiteral("nada"));
    EXPECT_EQ(marks.hint(7), QString());
    EXPECT_FALSE(marks.at(-1).date.isValid());

    marks.clear();
    EXPECT_EQ(marks.count(), 0);
    EXPECT_EQ(marks.find(QDate(2006, 3, 10)), -1);
}

TEST(DateMarks, HintsBecomeLinesOfPlainText)
{
    // A pair of \r and \n in either order, or a lone \r, counts as one line end. Line ends at the
    // tail are dropped, and a hint made only of them gives no tip. Markup characters are escaped
    // so they show as typed.
    const struct
    {
        const char *hint;
        const char *tip;
    } cases[] = {
        {"", ""},
        {"\n\r", ""},
        {"Dentista", "<p style='white-space:pre'>Dentista</p>"},
        {"Dentista\n\rCena", "<p style='white-space:pre'>Dentista\nCena</p>"},
        {"Dentista\n\rCena\n\r", "<p style='white-space:pre'>Dentista\nCena</p>"},
        {"a\r\nb\rc", "<p style='white-space:pre'>a\nb\nc</p>"},
        {"<b>Pagar</b> & cobrar", "<p style='white-space:pre'>&lt;b&gt;Pagar&lt;/b&gt; &amp; cobrar</p>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hintToolTip(QString::fromUtf8(c.hint)), QString::fromUtf8(c.tip)) << c.hint;
}
