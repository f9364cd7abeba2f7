// String ids of the messages that the output settings' text rules refuse a field with.
// The framework's string table holds the texts under the same ids.
#pragma once

constexpr unsigned AFX_IDP_INTERNAL_FAILURE = 61704; // "Internal application error."
constexpr unsigned AFX_IDP_PARSE_INT = 61712;        // "Please enter an integer."
constexpr unsigned AFX_IDP_PARSE_REAL = 61713;       // "Please enter a number."
constexpr unsigned AFX_IDP_PARSE_UINT = 61719;       // "Please enter a positive integer."
