#include "compiler/diagnostics/error_kinds.h"

namespace {

using enum TextMatch;

// The ids never change once given: CI and code scanning keep alerts by them.
constexpr ErrorKindRow kKinds[] = {
    {"instruction-not-valid", kExact, "Instruction not valid", "a line whose first word is no instruction",
     "The first word of the line is neither a mnemonic, a short form nor a declaration (a misspelt mnemonic, or a "
     "message line while /T is not given).",
     "Correct the mnemonic, or give /Tnn for message lines."},
    {"logic-variant", kSuffix, " for ZRV logic", "an instruction that the chosen logic variant does not have",
     "READ and WRITE instructions exist only with /ZRV, and some instructions only without it.",
     "Give /ZRV for READ and WRITE instructions, or leave out the instruction that ZRV logic does not have."},
    {"statement-syntax", kPrefix, "Use syntax:", "a statement whose operands do not fit its instruction",
     "The statement's operands are missing, too many, or of a kind the instruction does not take; the message "
     "shows the form it takes.",
     "Write the statement in the form the message shows."},
    {"missing-rung", kSuffix, " requires at least one previous LD(NOT)",
     "an instruction without a rung to act on",
     "The instruction works on the result of a rung, but no LD or LDNOT started one before it.",
     "Start the rung with LD or LDNOT before the instruction."},
    {"one-operand", kSuffix, " requires only one operand", "an instruction given more operands than it takes",
     "The instruction takes one operand only.", "Remove the operands after the first."},
    {"bit-stack", kAny, " stack", "the bit stack holds too many or too few values",
     "More than eight rungs are open at once, or ANDLD/ORLD finds fewer than two values to combine.",
     "Close rungs with ANDLD or ORLD before opening more, and combine only rungs that were opened."},
    {"jmp-not-closed", kSuffix, "not closed by JME", "a JMP that no JME closes",
     "A JMP block is still open when another JMP or the end of the source is reached.",
     "Close every JMP block with a JME before the next JMP and before the end of the program."},
    {"jme-without-jmp", kExact, "JME not opened by previous JMP", "a JME without an open JMP",
     "A JME stands where no JMP block is open.", "Remove the JME, or open its block with a JMP before it."},
    {"label-not-found", kPrefix, "Label not found for GOTO/GOSUB",
     "a GOTO or GOSUB to a label that is not defined",
     "No program label of this name stands anywhere in the program or its included files.",
     "Define the program label (NAME:) or correct the name after GOTO/GOSUB."},
    {"label-defined-again", kSuffix, " already defined", "an operand label declared a second time",
     "An operand label can be declared only once.", "Give the second label another name, or remove it."},
    {"too-long", kSuffix, " characters)", "a label, operand or text longer than allowed",
     "A name, an operand text or a text is longer than the limit the message names.",
     "Shorten it to the limit the message names."},
    {"table-full", kPrefix, "Too many ", "more labels or GOTO/GOSUB statements than the tables hold",
     "The program has more operand labels, program labels or GOTO/GOSUB statements than the compiler can hold.",
     "Split the program or reduce the number named in the message."},
    {"address-not-found", kSuffix, "address not found", "an operand whose address cannot be taken",
     "The operand has no address in the logic's memory that the instruction could use.",
     "Give an operand of the logic's data memory."},
    {"out-of-memory", kPrefix, "Out of ", "the program does not fit the logic's memory",
     "The code, the message texts or the text lines do not fit the area of the chosen program model.",
     "Shorten the program or its texts, or choose a larger program model (/K64, /K256)."},
    {"include-not-found", kPrefix, "Include file ", "an INCLUDE whose file cannot be opened",
     "The included file does not exist as a plain file in the program's folder (the name is given without "
     "its extension .PRG).",
     "Put the file beside the program, or correct its name without .PRG."},
    {"message-number", kPrefix, "Message number ", "a message number beyond the table",
     "The message number is higher than the message table holds.", "Use a lower message number."},
    {"listing-full", kPrefix, "Listing table full", "a program longer than the listing can hold",
     "With /L the listing holds a limited number of lines; the rest of the program is not listed.",
     "Compile without /L, or split the program."},
    {"missing-end", kPrefix, "Missing instruction END", "a program or subroutine without its END",
     "The main program needs an END, and each subroutine one more.",
     "End the main program and each subroutine with END."},
    {"password-setting", kPrefix, "TAVRO_DEFAULT_PASSWORD", "a default password setting that is not valid",
     "The environment variable that replaces the built-in password holds no valid password.",
     "Set it to 1 to 8 characters without blanks, or unset it."},
    {"compile-error", kAny, "", "another error of the compile",
     "An error of the program that the compiler reports.",
     "Read the message and correct the statement it names."},
};

bool Matches(const ErrorKindRow& row, std::string_view text) {
  switch (row.Match) {
    case kExact: return text == row.Piece;
    case kPrefix: return text.starts_with(row.Piece);
    case kSuffix: return text.ends_with(row.Piece);
    case kAny: return text.find(row.Piece) != std::string_view::npos;
  }
  return false;
}

}  // namespace

std::span<const ErrorKindRow> ErrorKindRows() { return kKinds; }

size_t ErrorKindOf(std::string_view text) {
  for (size_t i = 0; i + 1 < std::size(kKinds); ++i)
    if (Matches(kKinds[i], text)) return i;
  return std::size(kKinds) - 1;
}
