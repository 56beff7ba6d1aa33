#pragma once

// File ▸ New from template: the laboratory's templates (the worksheet files of the templates folder
// the user chose, remembered_settings.h) and the ones runs were last started from, each named with its
// instrument, points and procedure; or any file, browsed for. The last one used is chosen at first.

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

namespace dmm {

class NewFromTemplateDialog : public QDialog {
    Q_OBJECT

  public:
    explicit NewFromTemplateDialog(QWidget* parent = nullptr);

    // The template to start the run from; empty unless accepted.
    QString chosen_path() const { return chosen_; }

    // Lists the folder's templates, and remembers it as the templates folder.
    void set_templates_folder(const QString& folder);

  private:
    void fill_list();
    void choose_folder();
    void browse();
    void open_selected();

    QLabel* folder_label_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* open_button_ = nullptr;
    QString chosen_;
};

}  // namespace dmm
