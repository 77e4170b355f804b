/*
 * Checks AmountToKoreanWords against a table of amounts, each made into a Currency and spelled out
 * in Korean words. Rows cover zero, groups of four digits with empty groups skipped, a negative
 * amount marked with a leading triangle, and fractions rounded to whole units with halves going to
 * the even neighbour.
 */
#include "TestSupport.h"
#include "vouchers/services/AmountToKoreanWords.h"

class TestAmountToKoreanWords : public QObject
{
    Q_OBJECT

private slots:
    void words_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("zero") << 0.0 << QStringLiteral("영");
        QTest::newRow("one") << 1.0 << QStringLiteral("일");
        QTest::newRow("ten thousand") << 10000.0 << QStringLiteral("일만");
        QTest::newRow("120,000") << 120000.0 << QStringLiteral("일십이만");
        QTest::newRow("1,000,000") << 1000000.0 << QStringLiteral("일백만");
        QTest::newRow("1,234,500") << 1234500.0 << QStringLiteral("일백이십삼만사천오백");
        QTest::newRow("100,000,000") << 100000000.0 << QStringLiteral("일억");
        // The group of ten thousands is empty and so leaves no word at all.
        QTest::newRow("zero group between") << 100000500.0 << QStringLiteral("일억오백");
        QTest::newRow("every group") << 1002003004005.0 << QStringLiteral("일조이십억삼백만사천오");
        QTest::newRow("highest") << 922337203685477.0
                                 << QStringLiteral("구백이십이조삼천삼백칠십이억삼백육십팔만오천사백칠십칠");
        QTest::newRow("negative") << -50000.0 << QStringLiteral("△오만");
        QTest::newRow("negative odd") << -1234500.0 << QStringLiteral("△일백이십삼만사천오백");
        // Whole units, halves to the even neighbour.
        QTest::newRow("half down to even") << 12.5 << QStringLiteral("일십이");
        QTest::newRow("half up to even") << 13.5 << QStringLiteral("일십사");
        QTest::newRow("above half") << 12.5001 << QStringLiteral("일십삼");
        // An amount that rounds to zero prints zero with no sign.
        QTest::newRow("rounds to nothing") << -0.4 << QStringLiteral("영");
    }

    void words()
    {
        QFETCH(double, amount);
        QFETCH(QString, words);
        // Goes through Currency::fromDouble, so rounding happens on the Currency value.
        QCOMPARE(AmountToKoreanWords(Currency::fromDouble(amount)), words);
    }
};

QB_TEST_MAIN(TestAmountToKoreanWords)
#include "tst_amounttokoreanwords.moc"
