// How long a 500-point certificate takes to become the PDF Export PDF writes, stage by stage:
//   Html       the worksheet's record as html (worksheet_record)
//   Document   that html read into a text document (QTextDocument::setHtml)
//   Layout     the document laid out for A4 landscape and cut into pages (paginated_record, the html
//              read included)
//   Paint      its pages painted into a PDF in memory (paint_record_pages)
//   Whole      all of them, as the window's export runs them
//
//   QT_QPA_PLATFORM=offscreen bench_certificate_pages

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <memory>
#include <optional>
#include <string>

#include "app/worksheet/record_pages.h"
#include "tests/certificate_run.h"
#include "worksheet/worksheet_record.h"
#include "worksheet_demo.h"

namespace {

constexpr std::size_t kPoints = 500;

const dmm::LabProfile& lab() {
    static const dmm::LabProfile profile = dmm::certificate_lab(dmm::testing::solid_png_logo(240, 96));
    return profile;
}

std::string certificate_html() {
    static const dmm::Worksheet worksheet = dmm::testing::demo_certificate(kPoints);
    dmm::RecordSettings settings{.format = dmm::OutputFormat::html};
    settings.lab = std::make_shared<const dmm::LabProfile>(lab());
    return dmm::worksheet_record(worksheet, settings, "run.csv");
}

// The PDF writer the window's export sets up, writing into memory.
struct Pdf {
    QBuffer bytes;
    std::unique_ptr<QPdfWriter> writer;
    Pdf() {
        bytes.open(QIODevice::WriteOnly);
        writer = std::make_unique<QPdfWriter>(&bytes);
        writer->setPageSize(QPageSize(QPageSize::A4));
        writer->setPageOrientation(QPageLayout::Landscape);
        writer->setPageMargins(QMarginsF(14, 14, 14, 14), QPageLayout::Millimeter);
    }
};

const dmm::RecordPageMarks kMarks{.identity = QStringLiteral("Certificate CAL-2026-0042"),
                                  .laboratory = QStringLiteral("Harbour Calibration Laboratory")};

void Html(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) benchmark::DoNotOptimize(certificate_html());
}

void Document(benchmark::State& state) {
    const QString html = QString::fromStdString(certificate_html());
    for ([[maybe_unused]] auto _ : state) {
        QTextDocument document;
        document.setHtml(html);
        benchmark::DoNotOptimize(document.blockCount());
    }
}

void Layout(benchmark::State& state) {
    const QString html = QString::fromStdString(certificate_html());
    int pages = 0;
    for ([[maybe_unused]] auto _ : state) {
        Pdf pdf;
        pages = static_cast<int>(dmm::paginated_record(html, &lab(), *pdf.writer)->pages.size());
    }
    state.counters["pages"] = pages;
}

void Paint(benchmark::State& state) {
    const QString html = QString::fromStdString(certificate_html());
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        Pdf pdf;
        const std::optional<dmm::PaginatedRecord> record = dmm::paginated_record(html, &lab(), *pdf.writer);
        state.ResumeTiming();
        benchmark::DoNotOptimize(dmm::paint_record_pages(*record, kMarks, *pdf.writer));
    }
}

void Whole(benchmark::State& state) {
    qint64 size = 0;
    for ([[maybe_unused]] auto _ : state) {
        Pdf pdf;
        const QString html = QString::fromStdString(certificate_html());
        dmm::paint_record_pages(*dmm::paginated_record(html, &lab(), *pdf.writer), kMarks, *pdf.writer);
        pdf.writer.reset();
        size = pdf.bytes.size();
    }
    state.counters["pdf_bytes"] = static_cast<double>(size);
}

// Seconds each: a few runs give the median without taking minutes.
BENCHMARK(Html)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Document)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Layout)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Paint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Whole)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char* argv[]) {
    // Fonts and the PDF writer need the application; the offscreen platform does.
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
