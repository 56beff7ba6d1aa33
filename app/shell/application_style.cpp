#include "app/shell/application_style.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace dmm {

namespace {

class ApplicationStyle : public QProxyStyle {
  public:
    ApplicationStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QIcon standardIcon(StandardPixmap standard_pixmap, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (standard_pixmap != SP_ToolBarHorizontalExtensionButton)
            return QProxyStyle::standardIcon(standard_pixmap, option, widget);
        const bool right_to_left =
            option != nullptr ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
        // The images Qt's common style builds this icon from, at their three sizes.
        const QString stem =
            right_to_left ? QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-rtl-")
                          : QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-");
        QIcon icon;
        for (int size : {8, 16, 32}) {
            // Told the format, and not to guess it: Qt would otherwise ask every image plug-in first.
            QImageReader reader(stem + QString::number(size) + ".png", "png");
            reader.setAutoDetectImageFormat(false);
            icon.addPixmap(QPixmap::fromImage(reader.read()));
        }
        if (icon.isNull()) return QProxyStyle::standardIcon(standard_pixmap, option, widget);
        return icon;
    }
};

}  // namespace

QStyle* make_application_style() { return new ApplicationStyle; }

}  // namespace dmm
