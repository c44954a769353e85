#pragma once
// The one shape of every usage message.
#include <string>
#include <string_view>

// "Use syntax:   FORM   'comment": the message of a statement whose words
// do not fit its form. `gap` stands between the form and the comment.
std::string SyntaxMessage(std::string_view form, std::string_view gap = "   ");
