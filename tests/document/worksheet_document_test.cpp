#include "document/worksheet_document.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "tests/worksheet/worksheet_rows.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

Worksheet small_worksheet() {
    Worksheet worksheet;
    worksheet.header = {.instrument = "KV7140", .serial_number = "SN 4711", .decision_rule = "guard"};
    worksheet.rows = {row("DC Voltage", "4 V", "V", "1.5", "1.5001")};
    return worksheet;
}

QByteArray bytes_of(const std::string& text) { return QByteArray(text.data(), qsizetype(text.size())); }

QByteArray contents_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(ReadWorksheetAt, RefusesWhatIsNotAWorksheetFileWithItsReason) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString garbage = folder.filePath("garbage.csv");
    write(garbage, "# dmm-worksheet: 2\n");
    // Larger than a worksheet may be, without writing its bytes: a sparse file.
    const QString huge = folder.filePath("huge.csv");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(kMaxWorksheetFileBytes) + 1));
    }
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {folder.filePath("missing.csv"), "it is not a file"},
        {folder.path(), "it is not a file"},
        {huge, "it is too large for a worksheet"},
        {garbage, "the worksheet's format version is '2'; this program reads version 1"},
    };
    for (const auto& [path, reason] : cases) {
        const WorksheetFileRead read = read_worksheet_at(path);
        EXPECT_FALSE(read.worksheet.has_value()) << path.toStdString();
        EXPECT_EQ(read.problem.toStdString(), reason.toStdString());
    }
}

TEST(ReadWorksheetAt, GivesTheWorksheetAndTheBytesItCameFrom) {
    QTemporaryDir folder;
    const QString path = folder.filePath("run.csv");
    const QByteArray text = bytes_of(worksheet_file_text(small_worksheet()));
    write(path, text);
    const WorksheetFileRead read = read_worksheet_at(path);
    ASSERT_TRUE(read.worksheet.has_value()) << read.problem.toStdString();
    EXPECT_EQ(*read.worksheet, small_worksheet());
    EXPECT_EQ(read.bytes, text);
    EXPECT_TRUE(read.problem.isEmpty());
}

// Answers the changed-file question with answer, and notes each path it was asked about.
struct Asker {
    ChangedFileAnswer answer = ChangedFileAnswer::cancel;
    std::vector<QString> asked;
    std::function<ChangedFileAnswer(const QString&)> function() {
        return [this](const QString& path) {
            asked.push_back(path);
            return answer;
        };
    }
};

TEST(WorksheetDocumentSave, AsksOnlyWhenItsOwnFileChangedAndWritesOnlyWhenTold) {
    QTemporaryDir folder;
    const QString path = folder.filePath("run.csv");
    Worksheet worksheet = small_worksheet();
    WorksheetDocument document;
    Asker asker;

    SaveOutcome first = document.save(worksheet, path, asker.function());
    EXPECT_TRUE(first.saved);
    EXPECT_EQ(document.path(), path);
    EXPECT_EQ(document.file_name(), QStringLiteral("run.csv"));
    EXPECT_TRUE(asker.asked.empty());  // a new file: nothing to lose

    // Another program writes the file: the next save asks, and each answer is kept to.
    write(path, "# written elsewhere\n");
    EXPECT_TRUE(document.changed_on_disk(path));
    worksheet.header.technician = "A. Lind";
    asker.answer = ChangedFileAnswer::cancel;
    const SaveOutcome cancelled = document.save(worksheet, path, asker.function());
    EXPECT_FALSE(cancelled.saved);
    EXPECT_FALSE(cancelled.save_elsewhere);
    EXPECT_FALSE(cancelled.refusal.has_value());
    asker.answer = ChangedFileAnswer::save_elsewhere;
    EXPECT_TRUE(document.save(worksheet, path, asker.function()).save_elsewhere);
    EXPECT_EQ(contents_of(path), QByteArray("# written elsewhere\n"));
    EXPECT_EQ(asker.asked, (std::vector<QString>{path, path}));

    // Saving elsewhere does not ask about the document's own file, and moves the document there.
    const QString other = folder.filePath("other.csv");
    EXPECT_TRUE(document.save(worksheet, other, asker.function()).saved);
    EXPECT_EQ(asker.asked.size(), 2u);
    EXPECT_EQ(document.path(), other);
    EXPECT_FALSE(document.changed_on_disk(path));  // no longer the document's file

    asker.answer = ChangedFileAnswer::overwrite;
    write(other, "# written elsewhere\n");
    EXPECT_TRUE(document.save(worksheet, other, asker.function()).saved);
    EXPECT_EQ(contents_of(other), bytes_of(worksheet_file_text(worksheet)));
    // What it wrote is what it compares with now.
    EXPECT_FALSE(document.changed_on_disk(other));
    EXPECT_TRUE(document.save(worksheet, other, asker.function()).saved);
    EXPECT_EQ(asker.asked.size(), 3u);
}

TEST(WorksheetDocumentSave, RefusalsWriteNothingAndKeepTheDocumentWhereItWas) {
    QTemporaryDir folder;
    const QString path = folder.filePath("run.csv");
    WorksheetDocument document;
    Asker asker;
    ASSERT_TRUE(document.save(small_worksheet(), path, asker.function()).saved);
    const QByteArray saved = contents_of(path);

    // A cell longer than a worksheet file holds could not be opened again.
    Worksheet too_long = small_worksheet();
    too_long.rows[0].reading = std::string(kMaxWorksheetTextBytes + 1, '1');
    const SaveOutcome refused = document.save(too_long, path, asker.function());
    ASSERT_TRUE(refused.refusal.has_value());
    EXPECT_EQ(refused.refusal->title, QStringLiteral("Worksheet not saved"));
    EXPECT_TRUE(
        refused.refusal->text.startsWith("The worksheet was not saved, since it could not be opened again: "))
        << refused.refusal->text.toStdString();
    EXPECT_EQ(contents_of(path), saved);

    // A folder under the name is not written over; the document stays with its file.
    const SaveOutcome unwritable = document.save(small_worksheet(), folder.path(), asker.function());
    ASSERT_TRUE(unwritable.refusal.has_value());
    EXPECT_EQ(
        unwritable.refusal->text,
        QStringLiteral("The worksheet could not be saved to %1: it is not a regular file. It is still open "
                       "and unchanged; save it elsewhere.")
            .arg(QDir::toNativeSeparators(folder.path())));
    EXPECT_EQ(document.path(), path);
    EXPECT_TRUE(asker.asked.empty());
}

TEST(WorksheetDocument, AttachedToAFileItNeverReadCountsAnExistingFileAsChanged) {
    QTemporaryDir folder;
    const QString path = folder.filePath("run.csv");
    const WorksheetDocument recovered(path);
    EXPECT_FALSE(recovered.changed_on_disk(path));  // nothing there to lose
    write(path, "# someone's file\n");
    EXPECT_TRUE(recovered.changed_on_disk(path));
    EXPECT_FALSE(recovered.changed_on_disk(folder.filePath("elsewhere.csv")));
}

}  // namespace
}  // namespace dmm
