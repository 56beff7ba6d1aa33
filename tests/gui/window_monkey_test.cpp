// A monkey run of the real window: thousands of random user actions (choosing in the lists, ticking
// the boxes, typing and pasting any text, pressing the button, resizing across the layout
// thresholds) with the window's promises checked after every one of them.
//
// The run is deterministic: DMM_MONKEY_SEED picks another seed, DMM_MONKEY_STEPS another length. A
// failure names the seed, the step and the actions that led to it.

#include <QAbstractItemView>
#include <QFile>
#include <QRegularExpression>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <random>
#include <set>

#include "app/shell/full_list_combo_box.h"
#include "calculator/verification.h"
#include "evaluation/result_texts.h"
#include "specifications/errors.h"
#include "specifications/registry.h"
#include "value_text_shape.h"
#include "window_test_support.h"

using dmm::AccuracyCalculatorWindow;
using namespace dmm::testing;

namespace {

constexpr std::uint64_t kDefaultSeed = 20240611;
constexpr long kDefaultSteps = 10000;

// Everything Qt reports above debug level during the run; the window must not make Qt complain.
QStringList qt_complaints;
// Null until initTestCase stores the handler that Qt returns there; record_qt_message forwards to
// it and cleanupTestCase puts it back.
QtMessageHandler previous_message_handler = nullptr;

// Installed for the whole test case. It sorts each message into dropped, forwarded only, or
// forwarded and recorded; the first recorded one makes invariants() fail the step during which it
// arrived.
void record_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Two reports are about the test machine, not the window: the offscreen platform cannot raise or
    // grab for a pop-up, and the installed fonts lack a script that a typed text uses.
    const bool about_the_machine = message.startsWith("This plugin does not support") ||
                                   message.contains("OpenType support missing for");
    // Returning here drops the message altogether, so it reaches neither the complaints nor the
    // previous handler.
    if (about_the_machine) return;
    // Debug and info messages are forwarded but not recorded, so the tally that the test prints
    // with qInfo does not count as a complaint.
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) qt_complaints << message;
    if (previous_message_handler != nullptr) previous_message_handler(type, context, message);
}

// Falls back when the variable is unset, empty or not entirely a number: "12x" gives the fallback,
// not 12. Zero and negative numbers are accepted as they stand, so a step count of 0 runs no
// action at all.
long long environment_number(const char* name, long long fallback) {
    const QByteArray text = qgetenv(name);
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    return ok ? value : fallback;
}

// These two convert through UTF-8 between the window's QString and the std::string that the
// calculator and the tables use.
QString text_of(const std::string& text) { return QString::fromStdString(text); }
std::string bytes_of(const QString& text) { return text.toStdString(); }

// The texts a user types or pastes: numbers as people write them, numbers as spreadsheets and
// other locales write them, the words the number reader accepts, and garbage.
class TextSource {
  public:
    // Keeps a reference, so the generator must outlive this object. Every choice of the run comes
    // from that one stream: adding, removing or reordering a draw anywhere changes all later
    // actions of a given seed.
    explicit TextSource(std::mt19937_64& random) : random_(random) {}

    // A number from 0 to count - 1 for one step of the generator. The count must be positive,
    // since 0 would divide by zero. The plain remainder gives the same number with every standard
    // library, which std::uniform_int_distribution does not promise; a seed stays repeatable that
    // way.
    int below(int count) { return static_cast<int>(random_() % static_cast<std::uint64_t>(count)); }
    // True for the draws 0 to percent - 1, so chance(70) holds for 70 of the 100 possible values.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        // The list must not be empty, because below(0) is not allowed. The result refers into the
        // list, which therefore has to outlive its use; the callers here pass static lists.
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

    // A decimal number of everyday size, with a point or a comma, sometimes signed or with an exponent.
    QString plausible_number() {
        QString digits = QString::number(below(1000));
        // The fraction is a whole number without leading zeros: draws of 12 and 5 give "12,5" or
        // "12.5", never "12,05".
        if (chance(70)) digits += (chance(50) ? "," : ".") + QString::number(below(100000));
        if (chance(10)) digits.prepend(chance(50) ? "-" : "+");
        // The exponent runs from -3 to 3 and a positive one carries no sign, as in "12,5e3".
        if (chance(8)) digits += "e" + QString::number(below(7) - 3);
        return digits;
    }

    QString odd_text() {
        static const std::vector<QString> kFragments = {
            "",        " ",          "1,5",  " 1 000,5 ", "- 0,25",  "1e-3",
            "2.5E+08", ".5",         "5.",   "1_000",     "1.000,5", "1,000.5",
            ",",       "12 V",       "0x10", "   ",       "nan",     "-NaN",
            "inf",     "-Infinity",  "INF",  "1e308",     "1e400",   "-1e-400",
            "1e-310",  "abc",        "5 µV", "--1",       "1__0",    "_1",
            "1e",      "e5",         "١٢٣",  "１２,５",   "४२",      "\u00a023\u3000",
            "2 3",     "\t5",        "1\t0", "1\u00a00",  "\n",      "0",
            "-0",      "400",        "0,4",  "19,99",     "1000000", "Ω",
            "\u202e1", "\U0001F600", "\"",   "'; --",     "%s%n",    "{field}",
            "\\",
        };
        // Draws 4 and 5 both land in the default branch, so a single fragment comes up in a third
        // of the calls and each of the other four shapes in a sixth.
        switch (below(6)) {
            case 0:
                return pick(kFragments) + pick(kFragments);
            case 1:
                // Between 1 and 400 nines, half the time with an exponent of up to 699. From 309
                // nines on the number is beyond the largest double, so this shape exercises
                // overflow as well as very long texts.
                return QString(below(400) + 1, QChar(u'9')) +
                       (chance(50) ? "e" + QString::number(below(700)) : "");
            case 2: {
                // Any code units at all, lone surrogates included.
                QString text;
                // The count is drawn once, in the loop's initializer, and gives 0 to 11 units.
                // Control characters and line breaks are among them, and a count of 0 gives an
                // empty text.
                for (int i = below(12); i > 0; --i) text += QChar(static_cast<char16_t>(below(0x10000)));
                return text;
            }
            case 3: {
                QString text;
                // 0x20 plus 0 to 0x5e covers the printable ASCII characters, space to tilde; the
                // text has at most 19 of them.
                for (int i = below(20); i > 0; --i) text += QChar(static_cast<char16_t>(0x20 + below(0x5f)));
                return text;
            }
            default:
                return pick(kFragments);
        }
    }

    // Mostly inside the range: full_scale is the range's value in the chosen unit, when known.
    QString reading(std::optional<double> full_scale) {
        // One roll settles the kind of text. With a known full scale, 55 in 100 lie within the
        // range, 25 are plausible numbers and 20 are odd texts; without one, the first 80 are all
        // plausible numbers.
        const int roll = below(100);
        if (full_scale && roll < 55) {
            // The fraction goes from 0 to 1 in millionths, both ends included, and one value in
            // ten turns negative. With a full scale of 400, a draw of 250000 gives 400 * 0.25 =
            // 100.
            const double value = *full_scale * below(1000001) / 1e6 * (chance(10) ? -1 : 1);
            // With 1 to 9 significant digits, 'g' may round or switch to an exponent: 399.7 with
            // one digit becomes "4e+02". The window thus receives that notation for ordinary
            // values too.
            QString text = QString::number(value, 'g', 1 + below(9));
            return chance(50) ? text.replace('.', ',') : text;
        }
        return roll < 80 ? plausible_number() : odd_text();
    }

    // Mostly close to the reading, so that both verdicts come up.
    QString reference(const QString& reading) {
        // One call in five leaves the reference empty. Half of the others try to stay near the
        // reading, and whatever is left, including a reading that does not parse, gets an
        // unrelated number or an odd text.
        if (chance(20)) return "";
        if (chance(50)) {
            bool ok = false;
            const double value = QString(reading).replace(',', '.').toDouble(&ok);
            // The factor deviates by at most 0.1 percent either way. A reading of 100 and a draw
            // of 1500 give 100 * (1 + 500e-6) = 100.05.
            if (ok) return QString::number(value * (1 + (below(2001) - 1000) * 1e-6), 'g', 10);
        }
        return reading_or_odd();
    }
    QString reading_or_odd() { return chance(50) ? plausible_number() : odd_text(); }

    QString temperature() {
        static const std::vector<QString> kTemperatures = {"23", "23,0", " 23 ", "18",  "28", "31,5", "-10",
                                                           "0",  "50",   "55",   "-20", "60", "2 3"};
        return chance(75) ? pick(kTemperatures) : odd_text();
    }

    QString frequency() {
        static const std::vector<QString> kFrequencies = {"1000", "50", "45",  "20000", "20 000", "100000",
                                                          "1e5",  "10", "400", "0",     "-50",    "300000"};
        return chance(75) ? pick(kFrequencies) : odd_text();
    }

  private:
    std::mt19937_64& random_;
};

// Key presses that carry the text, one character (a surrogate pair kept whole) at a time, as an input
// method delivers any script; QTest::keyClicks knows Latin-1 only.
void type_text(QWidget* field, const QString& text) {
    // Each character is sent as a press and a release through sendEvent, which delivers at once,
    // so the field has handled the whole text when the loop ends. With Key_unknown the key code
    // says nothing, and the character travels in the event's text.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate takes the next unit along; one at the very end of the text has no
        // partner and goes out alone.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        // Skips the second unit of a pair; the loop's own increment covers the first.
        i += length - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(field, &release);
    }
}

// What the window's inputs hold, read the way a user would read them off the screen.
dmm::Selection shown_selection(const AccuracyCalculatorWindow& window) {
    // Without a current instrument the key is empty. The key comes from the window rather than
    // from the text of the instrument list, while function, range and unit are looked up by the
    // very texts their lists show.
    return {
        .instrument_key = bytes_of(window.current_instrument_key().value_or(QString())),
        .function = bytes_of(function_combo(window)->currentText()),
        .range = bytes_of(range_combo(window)->currentText()),
        .unit = bytes_of(input_unit_combo(window)->currentText()),
    };
}

dmm::TypedValues shown_values(const AccuracyCalculatorWindow& window) {
    // The texts are handed over exactly as they stand in the fields, blanks included, so that
    // judging them is left to the calculator.
    return {
        .reference = bytes_of(reference_input(window)->text()),
        .reading = bytes_of(measured_input(window)->text()),
        .temperature = bytes_of(temperature_input(window)->text()),
        .frequency = bytes_of(frequency_input(window)->text()),
        .crest_factor = crest_factor_checkbox(window)->isChecked(),
        .accuracy_only = accuracy_only_checkbox(window)->isChecked(),
    };
}

// Keeps the table's own order. invariants() compares the result with a list's items position by
// position, so a list with the right entries in another order fails as well.
QStringList keys_of(const auto& table) {
    QStringList keys;
    for (const auto& entry : table) keys << text_of(entry.first);
    return keys;
}

// Gathers the labels of all instruments, functions and ranges. Membership therefore shows only
// that a text is some band's label; the comparison in press_the_button() pins down which band
// belongs to the result.
std::set<QString> all_band_labels() {
    std::set<QString> labels;
    for (const auto& [key, profile] : dmm::INSTRUMENT_PROFILES) {
        for (const auto& [function, ranges] : profile.all_specifications) {
            for (const auto& [range, record] : ranges) {
                if (!record.frequency_bands) continue;
                for (const dmm::FrequencyBand& band : *record.frequency_bands)
                    labels.insert(text_of(band.label));
            }
        }
    }
    return labels;
}

// The message box the action opened, closed at once as a user pressing OK would.
template <typename Action>
std::optional<MessageBoxSeen> answering_message_boxes(Action action) {
    // A modal box runs its own event loop, so the action does not return until the box is closed.
    // The timer has to be running before the action starts, and it fires inside that loop. If the
    // action opens nothing and runs no event loop, the timer never fires and the result is empty.
    std::optional<MessageBoxSeen> seen;
    QTimer closer;
    closer.setInterval(0);  // runs as soon as the box's own event loop does
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // The timer repeats, so it may fire before a box is active; it then simply tries again.
        // Should several boxes appear in turn, each is closed and the last one is reported.
        if (modal == nullptr) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen = MessageBoxSeen{box->windowTitle(), box->text(), box->icon(), box->parentWidget()};
        }
        // Closes whatever modal window is active, message box or not, since one left open would
        // keep the action from returning. A window of another kind is closed without being
        // reported.
        modal->close();
    });
    closer.start();
    action();
    closer.stop();
    return seen;
}

// Draws one action at a time, applies it to the real widgets and checks the window. An empty text
// means success throughout; any other text is the description of the problem and ends the run.
class Monkey {
  public:
    Monkey(AccuracyCalculatorWindow& window, std::uint64_t seed)
        : window_(window), random_(seed), texts_(random_) {}

    // One random action; returns what is wrong afterwards, or an empty text.
    QString step() {
        // The thresholds are cumulative, so the weights in percent are 22 for choosing, 8 for
        // ticking, 24 for typing, 8 for filling in, 22 for pressing, 12 for resizing and 4 for
        // opening a list. An action that finds its control unusable still counts as a step and
        // still checks the promises.
        const int roll = texts_.below(100);
        if (roll < 22) return choose_in_a_list();
        if (roll < 30) return tick_a_box();
        if (roll < 54) return type_into_a_field();
        if (roll < 62) return fill_in_the_form();
        if (roll < 84) return press_the_button();
        if (roll < 96) return resize();
        return open_and_close_a_list();
    }

    const std::deque<QString>& recent_actions() const { return recent_actions_; }
    int verifications_shown() const { return verifications_shown_; }
    int verifications_refused() const { return verifications_refused_; }

  private:
    // Called before the action is carried out, so the last entry of a failure report is the action
    // that broke something. Only the latest 25 are kept.
    void note(const QString& action) {
        recent_actions_.push_back(action);
        if (recent_actions_.size() > 25) recent_actions_.pop_front();
    }

    // Callers pick an entry with below(4), so that number has to change together with this list.
    std::vector<dmm::FullListComboBox*> lists() const {
        return {instrument_combo(window_), function_combo(window_), range_combo(window_),
                input_unit_combo(window_)};
    }

    QString choose_in_a_list() {
        dmm::FullListComboBox* list = lists()[static_cast<std::size_t>(texts_.below(4))];
        // The count is checked before the draw because below(0) would divide by zero.
        if (!list->isEnabled() || list->count() == 0) return invariants();
        const int index = texts_.below(list->count());
        note("choose '" + list->itemText(index) + "' in the list that shows '" + list->currentText() + "'");
        // Emits currentIndexChanged but not activated, and nothing when the drawn index is already
        // the current one.
        list->setCurrentIndex(index);
        return invariants();
    }

    QString open_and_close_a_list() {
        dmm::FullListComboBox* list = lists()[static_cast<std::size_t>(texts_.below(4))];
        if (!list->isEnabled()) return invariants();
        note("open and close the list that shows '" + list->currentText() + "'");
        list->showPopup();
        // Lets the pop-up be laid out and painted before it is hidden again; otherwise its opening
        // would hardly be exercised.
        QCoreApplication::processEvents();
        list->hidePopup();
        return invariants();
    }

    QString tick_a_box() {
        QCheckBox* box = texts_.chance(50) ? accuracy_only_checkbox(window_) : crest_factor_checkbox(window_);
        // click() itself refuses only a disabled box. Without the visibility test the monkey could
        // tick the hidden crest-factor box, which no user can do and which invariants() reports as
        // a fault.
        if (!box->isEnabled() || !box->isVisible()) return invariants();
        note(QString(box->isChecked() ? "untick" : "tick") + " '" + box->text() + "'");
        box->click();
        return invariants();
    }

    QString type_into_a_field() {
        QLineEdit* field = nullptr;
        QString text;
        // The reading most often: every change of instrument empties it.
        switch (texts_.below(5)) {
            case 0:
                field = reference_input(window_);
                text = texts_.reference(measured_input(window_)->text());
                break;
            case 1:
            case 4:
                field = measured_input(window_);
                text = texts_.reading(full_scale_in_chosen_unit());
                break;
            case 2:
                field = temperature_input(window_);
                text = texts_.temperature();
                break;
            case 3:
                field = frequency_input(window_);
                text = texts_.frequency();
                break;
        }
        // The text has been drawn by now, so a field that cannot be used costs the same draws as
        // one that can. setText() also works on disabled and hidden fields, hence the check.
        if (!field->isEnabled() || !field->isVisible()) return invariants();
        const int how = texts_.below(100);
        // Sixty in 100 replace the whole text at once, 32 type it key by key and 8 clear the
        // field. A text of 40 units or more is not typed, so for those the 32 clear the field too.
        if (how < 60) {
            note("paste '" + text + "' over field '" + field->placeholderText() + "'");
            field->setText(text);
        } else if (how < 92 && text.size() < 40) {
            note("type '" + text + "' at the end of '" + field->text() + "'");
            field->setFocus();
            // Moves the cursor to the end and drops any selection, so typing adds to the old text
            // instead of replacing it: "1,5" typed after "400" leaves "4001,5".
            field->end(false);
            type_text(field, text);
        } else {
            note("clear field '" + field->placeholderText() + "'");
            field->clear();
        }
        return invariants();
    }

    // A careful user: a reading inside the range, a reference near it, a sensible temperature and
    // frequency, so that results come up as often as refusals.
    QString fill_in_the_form() {
        // The reading field stands for all measurement controls here, as it is enabled only with a
        // current instrument. The reference and the frequency need their own checks below, since
        // the accuracy-only box disables the one and the function hides the other.
        if (!measured_input(window_)->isEnabled()) return invariants();
        const QString reading = texts_.reading(full_scale_in_chosen_unit());
        note("fill in the form with reading '" + reading + "'");
        measured_input(window_)->setText(reading);
        if (reference_input(window_)->isEnabled())
            reference_input(window_)->setText(texts_.reference(reading));
        // Whole degrees from 15 to 34; the frequency below runs from 40 to 20039.
        temperature_input(window_)->setText(QString::number(15 + texts_.below(20)));
        if (frequency_input(window_)->isVisible())
            frequency_input(window_)->setText(QString::number(40 + texts_.below(20000)));
        return invariants();
    }

    // Looks up the range and the unit by the texts the lists show. It gives nothing when no
    // profile is current or a lookup fails, and reading() then falls back to plausible numbers and
    // odd texts.
    std::optional<double> full_scale_in_chosen_unit() const {
        const dmm::InstrumentProfile* profile = window_.current_profile();
        if (profile == nullptr) return std::nullopt;
        const std::string function = bytes_of(function_combo(window_)->currentText());
        const auto* ranges = profile->all_specifications.find(function);
        const auto* units = profile->unit_options.find(function);
        if (ranges == nullptr || units == nullptr) return std::nullopt;
        const dmm::RangeSpecification* range = ranges->find(bytes_of(range_combo(window_)->currentText()));
        const double* factor = units->find(bytes_of(input_unit_combo(window_)->currentText()));
        if (range == nullptr || factor == nullptr) return std::nullopt;
        // The factor is the size of the chosen unit in the range's own unit, so dividing converts
        // to the chosen one: a range of 0.4 with a factor of 0.001 gives 400. A range without a
        // value uses its highest frequency in the same way.
        if (range->range_value) return *range->range_value / *factor;
        if (range->frequency_max_hz) return *range->frequency_max_hz / *factor;
        return std::nullopt;
    }

    // Works out the outcome by calling the calculator directly, then clicks the real button and
    // compares. A refusal must show one warning box with the calculator's own message and leave
    // the window as it was; an accepted input must show no box and exactly the formatted result.
    QString press_the_button() {
        if (!calculate_button(window_)->isEnabled()) return invariants();
        note("press '" + calculate_button(window_)->text() + "' with reference '" +
             reference_input(window_)->text() + "', reading '" + measured_input(window_)->text() +
             "', temperature '" + temperature_input(window_)->text() + "', frequency '" +
             frequency_input(window_)->text() + "'");

        // What the calculator makes of exactly what the window shows.
        std::optional<dmm::ResultTexts> expected;
        QString expected_object_name;
        QString refusal;
        try {
            const dmm::AccuracyResult result =
                dmm::verify_measurement(shown_selection(window_), shown_values(window_));
            expected = dmm::format_result(result);
            // The verdict is optional: without one the label keeps the name "WaitingResult", which
            // invariants() accepts for a result only with the text "ACCURACY CALCULATED".
            expected_object_name = !result.passed   ? "WaitingResult"
                                   : *result.passed ? "PassResult"
                                                    : "FailResult";
        } catch (const dmm::InvalidValueError& error) {
            // Only InvalidValueError counts as a refusal; any other exception leaves the step
            // unhandled. The empty expected result is what marks the refusal from here on.
            refusal = QString::fromUtf8(error.what());
        }

        // Taken right before the click, so any difference found after a refusal stems from the
        // click or from the closing of its box.
        const WindowSnapshot before = snapshot(window_);
        const std::optional<MessageBoxSeen> box =
            answering_message_boxes([&] { QTest::mouseClick(calculate_button(window_), Qt::LeftButton); });
        if (!expected) {
            ++verifications_refused_;
            if (!box) return "no message box for the refused input: " + refusal;
            if (box->title != "Invalid measurement data" || box->text != refusal ||
                box->icon != QMessageBox::Warning)
                return "message box '" + box->title + "': '" + box->text + "', expected: '" + refusal + "'";
            if (snapshot(window_) != before) return "a refused verification changed what the window shows";
            return invariants();
        }
        ++verifications_shown_;
        if (box) return "message box '" + box->title + "': '" + box->text + "' for an accepted input";
        // Both lists hold the same fourteen items in the same order, and a new label must be added
        // at the same place in each. Comparing them whole lets a failure print the complete
        // picture.
        const QStringList shown = {
            status_label(window_)->text(),           status_label(window_)->objectName(),
            minimum_label(window_)->text(),          maximum_label(window_)->text(),
            total_error_label(window_)->text(),      difference_label(window_)->text(),
            frequency_band_label(window_)->text(),   reading_error_label(window_)->text(),
            range_error_label(window_)->text(),      temp_reading_error_label(window_)->text(),
            temp_range_error_label(window_)->text(), additional_error_label(window_)->text(),
            temp_deviation_label(window_)->text(),   warning_label(window_)->text()};
        const QStringList wanted = {text_of(expected->status),
                                    expected_object_name,
                                    text_of(expected->minimum),
                                    text_of(expected->maximum),
                                    text_of(expected->total_error),
                                    text_of(expected->difference),
                                    text_of(expected->frequency_band),
                                    text_of(expected->reading_error),
                                    text_of(expected->range_error),
                                    text_of(expected->temperature_reading_error),
                                    text_of(expected->temperature_range_error),
                                    text_of(expected->additional_error),
                                    text_of(expected->temperature_deviation),
                                    text_of(expected->warnings)};
        if (shown != wanted)
            return "the window shows\n  " + shown.join(" | ") + "\ninstead of\n  " + wanted.join(" | ");
        return invariants();
    }

    QString resize() {
        // Widths from 700 to 1300 and heights from 480 to 900; Qt raises a size below the window's
        // minimum to that minimum.
        const int width = 700 + texts_.below(601);
        const int height = 480 + texts_.below(421);
        note("resize to " + QString::number(width) + " x " + QString::number(height));
        window_.resize(width, height);
        // Delivers the pending layout and paint events now, so a complaint they cause is charged
        // to this resize and not to a later action.
        QCoreApplication::processEvents();
        return invariants();
    }

    // The promises that hold after any action.
    QString invariants() const {
        // The complaints are not cleared during the run, which is harmless because the first one
        // ends it.
        if (!qt_complaints.isEmpty()) return "Qt complained: " + qt_complaints.join("\n");
        if (QApplication::activeModalWidget() != nullptr) return "a modal window stayed open";

        const QString status_name = status_label(window_)->objectName();
        const QString status = status_label(window_)->text();
        static const QStringList kWaitingTexts = {"SELECT AN INSTRUMENT", "WAITING FOR CALCULATION"};
        // Set when the status announces a result, with or without a verdict. It decides below
        // whether the value labels must all show the dash or each pass its own check.
        bool result_shown = false;
        if (status_name == "PassResult") {
            if (status != "PASS — MEASUREMENT WITHIN LIMITS") return "PassResult with '" + status + "'";
            result_shown = true;
        } else if (status_name == "FailResult") {
            if (status != "FAIL — MEASUREMENT OUTSIDE LIMITS") return "FailResult with '" + status + "'";
            result_shown = true;
        } else if (status_name == "WaitingResult") {
            result_shown = status == "ACCURACY CALCULATED";
            if (!result_shown && !kWaitingTexts.contains(status))
                return "WaitingResult with '" + status + "'";
        } else {
            return "status label named '" + status_name + "'";
        }

        // Either every value shows the dash or none does, and each shown value has its format.
        const auto value_problem = [](const QString& text) { return dmm::value_text_defect(bytes_of(text)); };
        // Pairs each label with a check that returns an empty string for a good text and the
        // defect otherwise. The checks capture locals by reference, so they must not outlive this
        // call.
        const std::vector<std::pair<const QLabel*, std::function<std::string(const QString&)>>> values = {
            {minimum_label(window_), value_problem},
            {maximum_label(window_), value_problem},
            {reading_error_label(window_), value_problem},
            {range_error_label(window_), value_problem},
            {temp_reading_error_label(window_), value_problem},
            {temp_range_error_label(window_), value_problem},
            {additional_error_label(window_), value_problem},
            {total_error_label(window_),
             [&](const QString& text) {
                 // The sign and its blank are two units; what follows must have the format of any
                 // other value.
                 return text.startsWith("± ") ? value_problem(text.mid(2)) : std::string("no '± '");
             }},
            {difference_label(window_),
             [&](const QString& text) {
                 return text == "Not applicable (no reference)" ? std::string() : value_problem(text);
             }},
            {frequency_band_label(window_),
             [this](const QString& text) {
                 return text == "Not applicable" || band_labels_.contains(text) ? std::string()
                                                                                : "not a band";
             }},
            {temp_deviation_label(window_),
             [](const QString& text) {
                 // Digits, a point, exactly three decimals and the unit, as in "5.000 K". There is
                 // no place for a sign, so a negative deviation is a defect.
                 static const QRegularExpression kKelvins("^[0-9]+\\.[0-9]{3} K$");
                 return kKelvins.match(text).hasMatch() ? std::string() : "not a deviation in K";
             }},
            {warning_label(window_),
             [](const QString& text) {
                 if (text == "No additional warnings.") return std::string();
                 for (const QString& line : text.split('\n')) {
                     // The bullet and its blank take two units, so a line needs at least two more
                     // characters to count as a warning. An empty line between warnings fails too.
                     if (!line.startsWith("• ") || line.size() < 4)
                         return std::string("not a list of warnings");
                 }
                 return std::string();
             }},
        };
        for (const auto& [label, problem] : values) {
            const QString text = label->text();
            if (!result_shown) {
                if (text != "—") return "'" + text + "' beside the status '" + status + "'";
                continue;
            }
            if (const std::string defect = problem(text); !defect.empty())
                return "'" + text + "' shown beside '" + status + "': " + text_of(defect);
        }

        // The lists hold exactly the current profile's keys, in table order, each with a current item.
        const dmm::InstrumentProfile* profile = window_.current_profile();
        const bool instrument_current = profile != nullptr;
        // The window must have both a key and a profile or neither of them.
        if (window_.current_instrument_key().has_value() != instrument_current)
            return "an instrument key without a registered profile";
        if (!instrument_current) {
            // Counts are never negative, so the sum is 0 only if all three lists are empty.
            if (function_combo(window_)->count() + range_combo(window_)->count() +
                    input_unit_combo(window_)->count() !=
                0)
                return "lists filled without an instrument";
        } else {
            const QString function = function_combo(window_)->currentText();
            const std::string function_key = bytes_of(function);
            if (item_texts(function_combo(window_)) != keys_of(profile->all_specifications))
                return "function list " + item_texts(function_combo(window_)).join(";");
            const auto* ranges = profile->all_specifications.find(function_key);
            const auto* units = profile->unit_options.find(function_key);
            if (ranges == nullptr || units == nullptr)
                return "current function '" + function + "' is not offered";
            if (item_texts(range_combo(window_)) != keys_of(*ranges))
                return "range list " + item_texts(range_combo(window_)).join(";") + " for " + function;
            if (item_texts(input_unit_combo(window_)) != keys_of(*units))
                return "unit list " + item_texts(input_unit_combo(window_)).join(";") + " for " + function;
            // The casts give the entries one common pointer type, without which the braced list
            // could not be deduced.
            for (const QComboBox* list : {static_cast<QComboBox*>(function_combo(window_)),
                                          static_cast<QComboBox*>(range_combo(window_)),
                                          static_cast<QComboBox*>(input_unit_combo(window_))}) {
                if (list->currentIndex() < 0) return "a list without a current item";
            }
            const bool ac = function == "AC Voltage" || function == "AC Current";
            // isHidden() reports the box's own state, whereas isVisible() also depends on its
            // parents being shown. Equality is the fault: hidden on an AC function, or not hidden
            // on another one.
            if (crest_factor_checkbox(window_)->isHidden() == ac)
                return "crest-factor box shown off AC or hidden on AC";
            if (!ac && crest_factor_checkbox(window_)->isChecked()) return "crest-factor box ticked off AC";
            const bool frequency = profile->function_information.at(function_key).requires_frequency;
            if (frequency_input(window_)->isHidden() == frequency ||
                frequency_label(window_)->isHidden() == frequency)
                return "frequency row shown or hidden against the function";
        }

        // The measurement controls are usable exactly when an instrument is current; the reference
        // field also needs the accuracy-only box clear.
        for (const QWidget* control : window_.enabled_with_instrument()) {
            // The reference field is singled out by comparing pointers; every other control
            // follows the instrument alone.
            const bool wanted = control == reference_input(window_)
                                    ? instrument_current && !accuracy_only_checkbox(window_)->isChecked()
                                    : instrument_current;
            if (control->isEnabled() != wanted)
                return QString("%1 is %2")
                    .arg(control->metaObject()->className(), wanted ? "disabled" : "enabled");
        }
        if (!instrument_combo(window_)->isEnabled()) return "the instrument list is disabled";
        return {};
    }

    AccuracyCalculatorWindow& window_;
    // Must be declared before texts_, which keeps a reference to it, since members are initialised
    // in the order of declaration. A copied Monkey would go on drawing from the original's
    // generator.
    std::mt19937_64 random_;
    TextSource texts_;
    // Collected once per Monkey, because invariants() consults it after every step that shows a
    // result.
    const std::set<QString> band_labels_ = all_band_labels();
    std::deque<QString> recent_actions_;
    int verifications_shown_ = 0;
    int verifications_refused_ = 0;
};

}  // namespace

// Qt Test calls initTestCase before the test function and cleanupTestCase after it, so the style
// sheet and the message handler are in place before the window opens.
class WindowMonkeyTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // The shipped style sheet, so restyling the status label runs as it does for users.
        QFile style_sheet(DMM_SHIPPED_STYLE_SHEET);
        QVERIFY(style_sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(style_sheet.readAll()));
        previous_message_handler = qInstallMessageHandler(record_qt_message);
    }
    void cleanupTestCase() { qInstallMessageHandler(previous_message_handler); }

    void random_user_actions();
};

void WindowMonkeyTest::random_user_actions() {
    const auto seed = static_cast<std::uint64_t>(environment_number("DMM_MONKEY_SEED", kDefaultSeed));
    const long steps = static_cast<long>(environment_number("DMM_MONKEY_STEPS", kDefaultSteps));
    const auto window = open_window();
    QVERIFY(window);
    // Drops what opening the window may have reported, so that the first step is not blamed for
    // it.
    qt_complaints.clear();

    Monkey monkey(*window, seed);
    // Counts from 1 so that the number of a failing step can serve as DMM_MONKEY_STEPS: the rerun
    // then ends with exactly that step.
    for (long step = 1; step <= steps; ++step) {
        const QString problem = monkey.step();
        if (problem.isEmpty()) continue;
        // Each arg() fills the lowest marker left, in both places where it occurs. The problem
        // goes in last because it can quote random text, and a marker such as "%2" inside it would
        // otherwise be filled as well.
        QString report =
            QString(
                "step %1 of the run with seed %2 (rerun: DMM_MONKEY_SEED=%2 DMM_MONKEY_STEPS=%1)\n%3\n"
                "last actions:")
                .arg(step)
                .arg(seed)
                .arg(problem);
        for (const QString& action : monkey.recent_actions()) report += "\n  " + action;
        // Returns from the function, so neither the tally nor the final check runs after a
        // failure.
        QFAIL(qPrintable(report));
    }
    const QString tally = QString("seed %1: %2 actions, %3 verifications shown, %4 refused")
                              .arg(seed)
                              .arg(steps)
                              .arg(monkey.verifications_shown())
                              .arg(monkey.verifications_refused());
    qInfo("%s", qPrintable(tally));
    // A run that never reaches a result, or never a refusal, checks little.
    QVERIFY2(steps < 1000 ||
                 (monkey.verifications_shown() > steps / 50 && monkey.verifications_refused() > steps / 50),
             qPrintable(tally));
}

QTEST_MAIN(WindowMonkeyTest)
#include "window_monkey_test.moc"
