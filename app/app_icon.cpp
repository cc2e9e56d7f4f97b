/*
 * Builds one icon from a resource image for each size in kIconSizes, registered square.
 */
#include "app_icon.h"

#include <QString>

namespace ferrolist::app {

QIcon AppIcon() {
    QIcon icon;
    for (int size : kIconSizes) {
        icon.addFile(QStringLiteral(":/icons/ferrolist-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace ferrolist::app
