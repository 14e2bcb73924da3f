#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "NotedRecording.h"
#include "Sidecar.h"
#include "support/Minihost.h"
#include "support/PictureFiles.h"
#include "support/VideoFile.h"

/// What record leaves beside its recording, with real files and the built program.
class tst_NotedRecording : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void otherRateIsNoted();
    void killedRecordingKeepsItsRate();
    void recordingAsSourceHasTheRateOfItsSidecar();
    void passwordOfACameraStaysAtHome();
    void rotationIsNoted();
    void skippedPicturesAreNoted();
    void whatIsAsAssumedNeedsNoSidecar_data();
    void whatIsAsAssumedNeedsNoSidecar();
    void recordingOverAnotherReplacesItsSidecar_data();
    void recordingOverAnotherReplacesItsSidecar();
    void refusedRecordingKeepsTheOldSidecar();
    void fileOfTheUserStays();
    void recordingThatEndsEarlyHasASidecar_data();
    void recordingThatEndsEarlyHasASidecar();
    void pipeHasNone();

private:
    QString path(QString const& name) const { return m_folder->filePath(name); }
    SxMinihostRun record(QString const& source, QStringList const& options = {}) const
    {
        return fx_RunMinihost(QStringList{"record", path(source), path("out.h264")} + options);
    }

    std::unique_ptr<QTemporaryDir> m_folder;
};

/// A grey video at \p rate, as "25:1".
static QByteArray fx_VideoAtRate(QByteArray const& rate, int pictures = 3)
{
    QByteArray const picture = QByteArray(64 * 48, char(90)) + QByteArray(64 * 48 / 2, char(128));
    return fx_Y4mFile(64, 48, "420jpeg", picture, pictures).replace(" F30:1 ", " F" + rate + ' ');
}

void tst_NotedRecording::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(fx_WriteFile(path("25.y4m"), fx_VideoAtRate("25:1")));
    QVERIFY(fx_WriteFile(path("30.y4m"), fx_VideoAtRate("30:1")));
}

void tst_NotedRecording::otherRateIsNoted()
{
    QVERIFY(fx_WriteFile(path("ntsc.y4m"), fx_VideoAtRate("24000:1001", 24)));
    SxMinihostRun const run = record("ntsc.y4m", {"--quality", "7", "--json"});
    QVERIFY2(run.exitCode == 0, run.err);
    QVERIFY2(run.err.contains("plays 1.0 s at 23.976 pictures a second\n"), run.err);
    QVERIFY2(run.err.contains("out.h264.json notes the rate\n"), run.err);
    QCOMPARE(run.json().value("sidecar").toString(), path("out.h264.json"));
    SxFoundSidecar const found = fx_FindSidecar(path("out.h264"));
    QVERIFY2(found.sidecar, qPrintable(found.warning));
    QCOMPARE(found.sidecar->rate.exact(), QString("24000/1001"));
    QCOMPARE(found.sidecar->rotation, 0);
    QCOMPARE(found.sidecar->source, path("ntsc.y4m"));
    QCOMPARE(found.sidecar->pictures, 24);
    QCOMPARE(found.sidecar->options.value("quality").toInt(), 7);
    QCOMPARE(found.sidecar->options.value("level").toString(), QString("5.2"));
    QCOMPARE(found.sidecar->program, QString::fromLatin1(fx_RunMinihost({"--version"}).out.trimmed()));
}

void tst_NotedRecording::killedRecordingKeepsItsRate()
{
    QProcess process;
    process.start(fx_MinihostProgram(), {"record", "-q", "-", path("out.h264")});
    QVERIFY(process.waitForStarted());
    process.write(fx_VideoAtRate("25:1", 40));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path("out.h264.json")), 60000);
    process.kill();
    QVERIFY(process.waitForFinished());
    SxFoundSidecar const found = fx_FindSidecar(path("out.h264"));
    QVERIFY2(found.sidecar, qPrintable(found.warning));
    QCOMPARE(found.sidecar->rate.exact(), QString("25"));
}

void tst_NotedRecording::recordingAsSourceHasTheRateOfItsSidecar()
{
    QVERIFY(fx_WriteFile(path("long.y4m"), fx_VideoAtRate("25:1", 30)));
    QVERIFY(record("long.y4m").exitCode == 0);
    SxMinihostRun const again =
        fx_RunMinihost({"record", path("out.h264"), path("again.h264"), "--start", "1s", "--json"});
    QVERIFY2(again.exitCode == 0, again.err);
    QCOMPARE(again.json().value("given").toInt(), 5);
    SxFoundSidecar const found = fx_FindSidecar(path("again.h264"));
    QVERIFY2(found.sidecar, qPrintable(found.warning));
    QCOMPARE(found.sidecar->rate.exact(), QString("25"));
}

void tst_NotedRecording::passwordOfACameraStaysAtHome()
{
    SxRecordRequest request;
    request.outputFile = path("cam.h264");
    request.sourceName = QStringLiteral("rtsp://me:secret@camera:554/1?a@b");
    QVERIFY(fx_WriteFile(request.outputFile, "bytes"));
    SxRecordSummary summary;
    summary.given = summary.coded = 10;
    summary.rate = {25, 1};
    fx_NoteRecording(request, summary);
    SxFoundSidecar const found = fx_FindSidecar(request.outputFile);
    QVERIFY2(found.sidecar, qPrintable(found.warning));
    QCOMPARE(found.sidecar->source, QString("rtsp://camera:554/1?a@b"));
}

void tst_NotedRecording::rotationIsNoted()
{
    QVERIFY(fx_WriteVideo(path("turned.mp4"), "mp4", AV_CODEC_ID_MPEG4, 2));
    // The last matrix is the track's (ISO/IEC 14496-12, 8.3.2).
    QByteArray bytes = fx_FileBytes(path("turned.mp4"));
    QByteArray const upright = QByteArray::fromHex("0001000000000000000000000000000000010000");
    auto const place = bytes.lastIndexOf(upright);
    QVERIFY(place > 0);
    bytes.replace(place, upright.size(), QByteArray::fromHex("000000000001000000000000ffff000000000000"));
    QVERIFY(fx_WriteFile(path("turned.mp4"), bytes));
    SxMinihostRun const run = record("turned.mp4");
    QVERIFY2(run.exitCode == 0, run.err);
    QVERIFY2(run.err.contains("that the pictures are to be turned by 90 degrees"), run.err);
    QCOMPARE(fx_FindSidecar(path("out.h264")).sidecar->rotation, 90);
}

void tst_NotedRecording::skippedPicturesAreNoted()
{
    QVERIFY(fx_WriteFile(path("noise.y4m"), fx_NoiseY4mFile(160, 120, 30)));
    SxMinihostRun const run = record("noise.y4m", {"--quality", "1", "--json"});
    QVERIFY2(run.exitCode == 0, run.err);
    QVector<int> skipped;
    for (QJsonValue const& number : run.json().value("skippedPictures").toArray())
        skipped.append(number.toInt());
    QVERIFY(!skipped.isEmpty());
    SxFoundSidecar const found = fx_FindSidecar(path("out.h264"));
    QVERIFY2(found.sidecar, qPrintable(found.warning));
    QCOMPARE(found.sidecar->pictures, 30);
    QCOMPARE(found.sidecar->skippedCount, static_cast<int>(skipped.size()));
    QCOMPARE(fx_RangesText(found.sidecar->skipped, 0), fx_ReadableRanges(skipped, 100));
}

void tst_NotedRecording::whatIsAsAssumedNeedsNoSidecar_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("rate of 30") << "30.y4m" << QStringList();
    QTest::newRow("picture file") << "picture.pgm" << QStringList();
    QTest::newRow("unwanted") << "25.y4m" << QStringList{"--no-sidecar"};
}

void tst_NotedRecording::whatIsAsAssumedNeedsNoSidecar()
{
    QFETCH(QString, source);
    QFETCH(QStringList, options);
    QVERIFY(fx_WriteFile(path("picture.pgm"), fx_PnmFile(16, 16, 1, 255, QByteArray(256, 'g'))));
    SxMinihostRun const run = record(source, options);
    QVERIFY2(run.exitCode == 0, run.err);
    QVERIFY(QFile::exists(path("out.h264")));
    QVERIFY(!QFile::exists(path("out.h264.json")));
    QVERIFY2(!run.err.contains("notes"), run.err);
    QCOMPARE(run.err.contains("(assumed)"), source == "picture.pgm");
}

void tst_NotedRecording::recordingOverAnotherReplacesItsSidecar_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("rate"); // empty: no sidecar
    QTest::newRow("other rate") << "50.y4m" << QStringList() << "50";
    QTest::newRow("rate of 30") << "30.y4m" << QStringList() << QString();
    QTest::newRow("none wanted") << "50.y4m" << QStringList{"--no-sidecar"} << QString();
    // Its bytes are those of the recording before it.
    QTest::newRow("same pictures") << "25.y4m" << QStringList{"--no-sidecar"} << QString();
}

void tst_NotedRecording::recordingOverAnotherReplacesItsSidecar()
{
    QFETCH(QString, source);
    QFETCH(QStringList, options);
    QFETCH(QString, rate);
    QVERIFY(fx_WriteFile(path("50.y4m"), fx_VideoAtRate("50:1")));
    QCOMPARE(record("25.y4m").exitCode, 0);
    QVERIFY(QFile::exists(path("out.h264.json")));
    SxMinihostRun const run = record(source, QStringList{"--overwrite"} + options);
    QVERIFY2(run.exitCode == 0, run.err);
    QCOMPARE(QFile::exists(path("out.h264.json")), !rate.isEmpty());
    if (!rate.isEmpty())
        QCOMPARE(fx_FindSidecar(path("out.h264")).sidecar->rate.text(), rate);
}

void tst_NotedRecording::refusedRecordingKeepsTheOldSidecar()
{
    QCOMPARE(record("25.y4m").exitCode, 0);
    QVERIFY(fx_WriteFile(path("small.pgm"), fx_PnmFile(8, 8, 1, 255, QByteArray(64, 'g'))));
    QVERIFY(record("small.pgm", {"--overwrite"}).exitCode != 0);
    QVERIFY(record("none.y4m", {"--overwrite"}).exitCode != 0);
    QVERIFY(fx_FindSidecar(path("out.h264")).sidecar);
}

void tst_NotedRecording::fileOfTheUserStays()
{
    QVERIFY(fx_WriteFile(path("out.h264.json"), "{\"my\": \"notes\"}"));
    SxMinihostRun const run = record("25.y4m", {"--json"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains("warning: " + path("out.h264.json").toLocal8Bit() + " is not minihost's"),
             run.err);
    QVERIFY(!run.json().contains("sidecar"));
    QCOMPARE(fx_FileBytes(path("out.h264.json")), QByteArray("{\"my\": \"notes\"}"));
    // What needs none says nothing of it.
    SxMinihostRun const plain = record("30.y4m", {"--overwrite"});
    QVERIFY2(!plain.err.contains("out.h264.json"), plain.err);
    QCOMPARE(fx_FileBytes(path("out.h264.json")), QByteArray("{\"my\": \"notes\"}"));
}

void tst_NotedRecording::recordingThatEndsEarlyHasASidecar_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("cut"); // bytes at the end of the source
    QTest::addColumn<int>("exitCode");
    QTest::newRow("broken source") << "\"$@\"" << 1000 << 4;
    QTest::newRow("full disk") << "ulimit -f 40; \"$@\"" << 0 << 5;
}

void tst_NotedRecording::recordingThatEndsEarlyHasASidecar()
{
    QFETCH(QString, script);
    QFETCH(int, cut);
    QByteArray const noise = fx_NoiseY4mFile(160, 120, 12).replace(" F30:1 ", " F25:1 ");
    QVERIFY(fx_WriteFile(path("noise.y4m"), noise.left(noise.size() - cut)));
    SxMinihostRun const run = fx_RunMinihostInShell(
        script, {"record", path("noise.y4m"), path("out.h264"), "--quality", "10"}, m_folder->path());
    QTEST(run.exitCode, "exitCode");
    SxFoundSidecar const found = fx_FindSidecar(path("out.h264"));
    QVERIFY2(found.sidecar, qPrintable(found.warning));
    QCOMPARE(found.sidecar->rate.text(), QString("25"));
}

void tst_NotedRecording::pipeHasNone()
{
    SxMinihostRun const run =
        fx_RunMinihostInShell("mkfifo pipe.h264; cat pipe.h264 >copy & \"$@\"; code=$?; wait; exit $code",
                              {"record", path("25.y4m"), "pipe.h264"}, m_folder->path());
    QVERIFY2(run.exitCode == 0, run.err);
    QVERIFY(QFileInfo(path("copy")).size() > 0);
    QVERIFY(!QFile::exists(path("pipe.h264.json")));
    SxMinihostRun const redirected =
        fx_RunMinihostInShell("\"$@\" >there.h264", {"record", path("25.y4m"), "-"}, m_folder->path());
    QVERIFY2(redirected.exitCode == 0, redirected.err);
    QVERIFY(QFileInfo(path("there.h264")).size() > 0);
    QVERIFY(!QFile::exists("/dev/stdout.json"));
}

QTEST_GUILESS_MAIN(tst_NotedRecording)
#include "tst_NotedRecording.moc"
