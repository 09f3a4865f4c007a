#pragma once

class QComboBox;
class Workspace;

// The saved site addresses as the choices of a box.
namespace SiteChoices {

enum class Order {
    AsSaved, // in the order of the saved list
    Sorted, // alphabetically, letter case not counted
};

// Replaces the box's choices by the lines of the saved-address list when that
// file exists (otherwise the choices stay as they are). The text in the box
// stays as it was.
void refill(QComboBox* box, const Workspace& workspace, Order order = Order::AsSaved);

} // namespace SiteChoices
