#pragma once

#include <QAccessible>

namespace ocrelis::ui {

// Makes `object` use the accessible interface `factory` gives it (the factory installed once
// for each interface type `Ours`). One made while the object's base class was still being
// built is the toolkit's: it is dropped, so the next query makes ours.
template <class Ours>
void useOwnAccessible(QObject* object, QAccessible::InterfaceFactory factory) {
  static const bool installed = [factory] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
  if (QAccessibleInterface* early = QAccessible::queryAccessibleInterface(object);
      early && !dynamic_cast<Ours*>(early)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
  }
}

}  // namespace ocrelis::ui
