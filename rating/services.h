// Condition rating: what the rest of the program calls.
//
// What the folder holds, in detail:
// condition rating. Built: the rating models "models.crs" and their
// coefficient sections "crsrater.ini" (`models.h`: `ModelList`, `ModelTable`,
// read from the data folder, else the program folder), the model of a record
// by route class and rating surface, the model CRS from the sensor summaries,
// the rater's level flags (the first 24 distress groups' DenL to PntH bytes)
// and the threshold rules, the surface families, the remaining-life texts; the
// distress-button letters, the remaining-life field and the dialog
// ID_RATER_CRS_CRITERIA by control id (`model_dialogs.h`); the condition
// rater: its rules over the current record, its pick lists and the county
// names of "crsrater.ini" without widgets (`rater.h`), and its modeless
// window ID_DISTR_INPUT_RATER with the pick, surface, manual-CRS, date and
// severity dialogs (`rater_window.h`), which every change of the current
// record asks to follow (`RaterFollowCurrentRecord`); the rater's eleven
// reports, their filters and the CRS upload file (`rater_reports.h`) and the
// print-preview window that shows and prints them (`preview_window.h`); its
// settings (`settings.h`)
#pragma once

#include "shell/view_state.h"

#include <cstdint>

namespace kv {

// The rating models of "models.crs" (data folder, else program folder):
// 0 read, 1 missing or refused (its message shown, no models).
int LoadModels();
// The coefficient sections of "crsrater.ini" for the models loaded; always 0.
int LoadRaterModels();
// The index of a road-section record's model among the models loaded, or -1.
int ModelIndexForRecord(int32_t record);
// The model CRS of a record by the model CurrentModel (rating/models.h):
// 0.0 without a model or its coefficients, -1.0 when a sensor value the
// model needs is zero; unrounded.
double ComputeModelCrs(int32_t record);
// The condition rater (command 40192): "ERROR. Enter set number first."
// without a set; loads the models each time and opens the rater when they
// load and it is not open yet. 0 open, 1 not.
int OpenRater();
// The rater follows the current record (its command 2065); nothing while
// it is closed. Every part of the program that changes the current record
// calls it.
void RaterFollowCurrentRecord();
// An open rater's place into the settings, before they are saved.
void RememberRaterPosition();
// 0 for a flexible surface (None, Other and pavements below 700), 1 rigid.
int PavementFamily(int32_t pavement);

}  // namespace kv
