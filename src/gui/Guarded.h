/*
 * Runs a body and shows any exception it throws in an error box over the parent, so none escapes.
 */
#pragma once

#include "core/io/MorvexError.h"
#include "gui/UiServices.h"

#include <exception>

template <typename F>
void guarded(QWidget* parent, F&& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        UiServices::instance().showError(parent, errorText(e));
    } catch (...) {
        UiServices::instance().showError(parent, QStringLiteral("Unknown error"));
    }
}
