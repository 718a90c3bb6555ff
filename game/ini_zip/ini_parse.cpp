// The INI text parser: one forward pass over the text's bytes that builds a document keeping
// every run of whitespace, every comment and every line that is not a pair, so that the printer
// gives the text back. It reports nothing: every text gives a document.
#include "game_code.h"
#include "ini_zip/ini_records.h"

using namespace tsl;
using namespace ini;

namespace {

// Every value here is below 128, and UTF-8 uses no such byte inside a longer character, so
// comparing single bytes cannot take part of a character for punctuation.
enum Byte : int {
    kTab = 9,
    kLf = 10,
    kCr = 13,
    kSpace = 32,
    kDoubleQuote = 34,
    kHash = 35,
    kSingleQuote = 39,
    kSemicolon = 59,
    kEquals = 61,
    kOpenBracket = 91,
    kBackslash = 92,
    kCloseBracket = 93,
};

bool IsBlank(int c) { return c == kTab || c == kSpace; }
bool IsLineBreak(int c) { return c == kLf || c == kCr; }
bool IsWhitespace(int c) { return IsBlank(c) || IsLineBreak(c); }
bool IsCommentStart(int c) { return c == kHash || c == kSemicolon; }
bool IsQuote(int c) { return c == kDoubleQuote || c == kSingleQuote; }

// The state decides how the byte at pos_ is read. Many transitions leave pos_ where it is, so the
// next Step reads the same byte again under the new state: the line break that ends a comment
// becomes the first byte of the following whitespace run.
enum State {
    kBetween,
    kCommentLine,
    kHeader,
    kQuotedName,
    kQuotedKey,
    kQuotedValue,
    kBareKey,
    kBeforeEquals,
    kAfterEquals,
    kBareValue,
    kAfterQuotedValue,
    kTrailingComment,
    kRawLine,
};

// The working state of one parse.
class Parser {
public:
    Parser(Value doc, Value buffer, bool keepTrailingComments)
        : doc_(std::move(doc)), buffer_(std::move(buffer)), keepTrailing_(keepTrailingComments) {
        length_ = b::buffer_get_size(buffer_).Int();
    }

    void Run(const Value& text) {
        // A UTF-8 byte order mark is passed over and enters no item, so the printed text starts
        // without it.
        if (Peek(0) == 239 && Peek(1) == 187 && Peek(2) == 191) pos_ = 3;
        // The line break that lines added later are given: the text's own.
        bool hasCr = b::string_pos("\r", text) > 0;
        bool hasLf = b::string_pos("\n", text) > 0;
        // One of each anywhere in the text is enough for "\r\n", and a text with neither gets
        // "\n". This is only the starting value: CloseRun replaces lastSep_ with each run it
        // meets.
        const char* lineBreak = !hasCr ? "\n" : !hasLf ? "\r" : "\r\n";
        lastSep_ = s::file_ini_item_sep(lineBreak);
        Shared(doc_)[kDocLineBreak] = lastSep_;
        lastKeySep_ = "=";
        Shared(doc_)[kDocKeySep] = "=";
        // Lines before the first header go into the section at index 0, where
        // file_ini_section_add_raw keeps the one with the empty name.
        section_ = b::ds_list_find_value(doc_[kDocSections], 0);
        items_ = section_[kSecItems];
        tokenStart_ = pos_;
        while (pos_ < length_) Step(Peek(pos_));
        Finish();
    }

private:
    // Past the end this gives -1, which equals no byte, so the test for the three leading bytes
    // simply fails on a shorter text.
    int Peek(int at) {
        Value v = b::buffer_peek(buffer_, at, k::buffer_u8);
        return is_undefined(v) ? -1 : v.Int();
    }
    Value Sub(int start, int end) { return s::file_ini_string_reader_sub(buffer_, start, end); }
    // Called with pos_ on the first byte after the finished token, since the next run is measured
    // from there.
    void Between() {
        tokenStart_ = pos_;
        state_ = kBetween;
    }
    void AddComment(int start, int end) { b::ds_list_add(items_, s::file_ini_item_comment(Sub(start, end))); }

    // Each call either moves pos_ on or changes state_. A new branch that did neither would leave
    // Run looping forever.
    void Step(int c) {
        switch (state_) {
        case kBetween:
            if (IsWhitespace(c)) {
                ++pos_;
                return;
            }
            // The run must be closed before tokenStart_ moves, because it spans tokenStart_ to
            // pos_.
            CloseRun();
            tokenStart_ = pos_;
            if (IsCommentStart(c)) {
                state_ = kCommentLine;
            } else if (c == kOpenBracket) {
                hasName_ = false;
                state_ = kHeader;
            } else if (IsQuote(c)) {
                pair_ = s::file_ini_pair_create();
                quote_ = c;
                ++pos_;
                quoteStart_ = pos_;
                state_ = kQuotedKey;
            } else {
                pair_ = s::file_ini_pair_create();
                lastKeyByte_ = tokenStart_;
                state_ = kBareKey;
            }
            return;
        case kCommentLine:
            if (IsLineBreak(c)) {
                AddComment(tokenStart_, pos_);
                Between();
            } else {
                ++pos_;
            }
            return;
        case kHeader:
            if (c == kCloseBracket) {
                MakeSection();
                ++pos_;
                // The name is quoted only when a double quote directly follows the bracket; a
                // quote further on, or a single quote, is part of a bare name.
                Between();
            } else if (c == kDoubleQuote && pos_ == tokenStart_ + 1) {
                quote_ = c;
                ++pos_;
                quoteStart_ = pos_;
                state_ = kQuotedName;
            } else {
                ++pos_;
            }
            return;
        case kQuotedName:
        case kQuotedKey:
        case kQuotedValue:
            if (c == quote_) {
                Value text = s::file_ini_parse_unescape(Sub(quoteStart_, pos_));
                ++pos_;
                QuotedTextEnds(text);
            } else if (c == kBackslash) {
                // The byte after a backslash is skipped unread, so an escaped quote does not end
                // the text. When the backslash is the last byte, pos_ ends at length_ + 1.
                pos_ += 2;
            } else {
                ++pos_;
            }
            return;
        case kBareKey:
            if (IsLineBreak(c) || IsCommentStart(c)) {
                // No equals sign came before the line break or comment sign, so the line is no
                // pair; it is kept whole from tokenStart_.
                state_ = kRawLine;
            } else if (IsBlank(c)) {
                ++pos_;
            } else if (c == kEquals) {
                // The key stops at its last byte that is not blank. In "name  = x" endOfKey_ is 4,
                // and the blanks go to the key separator "  = ".
                endOfKey_ = lastKeyByte_ + 1;
                key_ = Sub(tokenStart_, endOfKey_);
                ++pos_;
                state_ = kAfterEquals;
            } else {
                lastKeyByte_ = pos_;
                ++pos_;
            }
            return;
        case kBeforeEquals:
            if (IsBlank(c)) {
                ++pos_;
            } else if (c == kEquals) {
                ++pos_;
                state_ = kAfterEquals;
            } else {
                state_ = kRawLine;
            }
            return;
        case kAfterEquals:
            if (IsBlank(c)) {
                ++pos_;
            } else if (IsLineBreak(c)) {
                // A key with nothing after its equals sign stays a raw line here, so lookups by
                // key do not find it.
                state_ = kRawLine;
            } else {
                MakePair(pos_);
                valueStart_ = pos_;
                if (IsQuote(c)) {
                    quote_ = c;
                    ++pos_;
                    quoteStart_ = pos_;
                    state_ = kQuotedValue;
                } else {
                    lastValueByte_ = pos_;
                    state_ = kBareValue;
                }
            }
            return;
        case kBareValue:
            if (IsLineBreak(c)) {
                SetValue(Sub(valueStart_, lastValueByte_ + 1));
                Between();
            } else if (IsBlank(c)) {
                ++pos_;
            } else if (IsCommentStart(c)) {
                SetValue(Sub(valueStart_, lastValueByte_ + 1));
                // The comment starts right after the value so that the blanks between them
                // survive: "a=1  ; x" gives the value "1" and the comment "  ; x".
                commentStart_ = lastValueByte_ + 1;
                state_ = kTrailingComment;
            } else {
                lastValueByte_ = pos_;
                ++pos_;
            }
            return;
        case kAfterQuotedValue:
            if (IsLineBreak(c)) {
                Between();
            } else if (IsCommentStart(c) && keepTrailing_) {
                // Starting at the closing quote keeps everything between it and the comment sign.
                // The option matters only after quoted values; a comment after a bare value is
                // kept either way.
                commentStart_ = endOfValue_;
                state_ = kTrailingComment;
            } else {
                ++pos_;   // dropped
            }
            return;
        case kTrailingComment:
            if (IsLineBreak(c)) {
                AddComment(commentStart_, pos_);
                Between();
            } else {
                ++pos_;
            }
            return;
        case kRawLine:
            if (IsLineBreak(c)) {
                AddComment(tokenStart_, pos_);
                // The pair begun for this line was never entered in the items or the map, so
                // letting go of it is enough.
                pair_ = Value();
                Between();
            } else {
                ++pos_;
            }
            return;
        }
    }

    void QuotedTextEnds(const Value& text) {
        if (state_ == kQuotedName) {
            name_ = text;
            hasName_ = true;
            // Back in the header state, whatever stands between the closing quote and the "]" is
            // skipped, and hasName_ keeps MakeSection from cutting the name out of the raw bytes.
            state_ = kHeader;
        } else if (state_ == kQuotedKey) {
            key_ = text;
            endOfKey_ = pos_;
            state_ = kBeforeEquals;
        } else {
            SetValue(text);
            endOfValue_ = pos_;
            state_ = kAfterQuotedValue;
        }
    }

    // The whitespace between two tokens becomes a separator item of its own.
    void CloseRun() {
        if (pos_ > tokenStart_) {
            Value item = s::file_ini_item_sep(Sub(tokenStart_, pos_));
            b::ds_list_add(items_, item);
            // The previous separator is remembered because this run may turn out to stand before a
            // header, in which case MakeSection takes it back.
            sepBefore_ = lastSep_;
            hasSepBefore_ = true;
            lastSep_ = item;
        } else {
            hasSepBefore_ = false;
        }
    }

    // The pair is entered when its value begins; the value itself follows once it is read.
    void MakePair(int end) {
        // The separator is all the bytes from the key's end to the value's start, equals sign and
        // blanks included, so the printer can repeat the spacing.
        Value keySep = Sub(endOfKey_, end);
        lastKeySep_ = keySep;
        Shared(pair_)[kPairKey] = key_;
        Shared(pair_)[kPairKeySep] = keySep;
        b::ds_list_add(items_, s::file_ini_item_pair(pair_));
        // A repeated key keeps every one of its items, but the map holds the last pair, which is
        // the one that reads and writes reach.
        b::ds_map_set(section_[kSecPairMap], key_, pair_);
    }
    // Writes into the record that the item and the map already hold, so MakePair has to come
    // first.
    void SetValue(const Value& value) { Shared(pair_)[kPairValue] = value; }

    void MakeSection() {
        if (!hasName_) name_ = Sub(tokenStart_ + 1, pos_);
        // A repeated name makes a second section: both are printed, while the section map points
        // to the later one.
        Value section = s::file_ini_section_add_raw(doc_, name_);
        if (hasSepBefore_) {
            // The run right before the "[" was the last item appended: it belongs to the header.
            Value n = b::ds_list_size(items_);
            Shared(section)[kSecHeadBreak] = b::ds_list_find_value(items_, n - 1);
            b::ds_list_delete(items_, n - 1);
            // The gap before a header is not how lines inside the section are parted. In
            // "[a]\nx=1\ny=2\n\n[b]" the "\n\n" becomes the head break of b, and a key added to a
            // later still gets "\n".
            lastSep_ = sepBefore_;
        }
        // These go to the section being left, so they must be stored before section_ changes. A
        // section without runs or pairs of its own takes over the style of the text before it.
        Shared(section_)[kSecLineBreak] = lastSep_;
        Shared(section_)[kSecKeySep] = lastKeySep_;
        section_ = section;
        items_ = section_[kSecItems];
    }

    // The end of the text finishes the token it cut off as its state allows.
    void Finish() {
        switch (state_) {
        case kBetween:
            break;
        case kCommentLine:
        case kRawLine:
            AddComment(tokenStart_, length_);
            break;
        case kTrailingComment:
            AddComment(commentStart_, length_);
            break;
        case kBareValue:
            SetValue(Sub(valueStart_, lastValueByte_ + 1));
            break;
        case kQuotedName:
            break;
        case kQuotedKey:
            // The bound is length_, not pos_, which a final backslash can carry past the end.
            key_ = s::file_ini_parse_unescape(Sub(quoteStart_, length_));
            endOfKey_ = length_;
            MakePair(length_);
            SetValue("");
            break;
        case kQuotedValue:
            SetValue(s::file_ini_parse_unescape(Sub(quoteStart_, length_)));
            break;
        case kBareKey:
            endOfKey_ = lastKeyByte_ + 1;
            key_ = Sub(tokenStart_, endOfKey_);
            MakePair(length_);
            SetValue("");
            break;
        case kBeforeEquals:
        case kAfterEquals:
            // Cut off by the end of the text, the key becomes a pair with an empty value, unlike
            // the same line ended by a line break.
            MakePair(length_);
            SetValue("");
            break;
        case kHeader:
        case kAfterQuotedValue:
            break;
        }
        // Only whitespace left between tokens is a run; a token cut off above is finished.
        if (state_ == kBetween) CloseRun();
        Shared(section_)[kSecLineBreak] = lastSep_;
        Shared(section_)[kSecKeySep] = lastKeySep_;
        // The document takes the last style seen, and file_ini_section_add_raw hands it to
        // sections added later.
        Shared(doc_)[kDocLineBreak] = lastSep_;
        Shared(doc_)[kDocKeySep] = lastKeySep_;
    }

    Value doc_;
    Value buffer_;
    bool keepTrailing_;
    int length_ = 0;
    int pos_ = 0;
    // Start of the current token or, in kBetween, of the whitespace run.
    int tokenStart_ = 0;
    State state_ = kBetween;
    Value section_;
    Value items_;
    Value lastSep_;
    Value sepBefore_;
    bool hasSepBefore_ = false;
    Value lastKeySep_;
    Value pair_;
    Value key_;
    Value name_;
    bool hasName_ = false;
    int quote_ = 0;
    int quoteStart_ = 0;
    int lastKeyByte_ = 0;
    // One past the key's last byte, or past its closing quote when quoted; the key separator
    // starts here.
    int endOfKey_ = 0;
    int valueStart_ = 0;
    int lastValueByte_ = 0;
    int endOfValue_ = 0;
    int commentStart_ = 0;
};

}  // namespace

// Neither the parser nor file_ini_section_add_raw sets kDocChanged, so parsing does not mark the
// document for writing.
TSL_SCRIPT(file_ini_parse) {
    Value text = args[0];
    bool keepTrailing = static_cast<bool>(global[g::g_file_ini_trail_comments]);
    Value doc = s::file_ini_create();
    // An empty text leaves the document as created, and no buffer of size zero is made.
    if (b::string_length(text) == 0) return doc;
    Value buffer = s::file_ini_string_reader_buf(text);
    Parser(doc, buffer, keepTrailing).Run(text);
    b::buffer_delete(buffer);
    return doc;
}

// The size is in bytes, not characters, because all parser positions are byte offsets. The text is
// written without a terminating zero, so the buffer is exactly as long as the text. The caller
// must delete the returned buffer.
TSL_SCRIPT(file_ini_string_reader_buf) {
    Value text = args[0];
    Value size = b::string_byte_length(text);
    Value written = b::buffer_create(size, k::buffer_fixed, 1);
    b::buffer_write(written, k::buffer_text, text);
    Value bytes = b::buffer_create(size, k::buffer_fast, 1);
    b::buffer_copy(written, 0, size, bytes, 0);
    b::buffer_delete(written);
    return bytes;
}

// Gives the bytes from start up to but not including end; an empty or reversed range gives "".
TSL_SCRIPT(file_ini_string_reader_sub) {
    Value buffer = args[0];
    Value start = args[1];
    Value end = args[2];
    Value size = end - start;
    if (size <= 0) return "";
    // A range that begins past the end has nothing to copy; buffer_copy would take the last byte.
    if (start >= b::buffer_get_size(buffer)) return "";
    Value part = b::buffer_create(size, k::buffer_fixed, 1);
    b::buffer_copy(buffer, start, size, part, 0);
    Value text = b::buffer_read(part, k::buffer_string);
    b::buffer_delete(part);
    return text;
}

// Decodes just the three sequences the printer writes; any other backslash stays in the text as it
// is.
TSL_SCRIPT(file_ini_parse_unescape) {
    Value text = b::string_replace_all(args[0], "\\r", "\r");
    text = b::string_replace_all(text, "\\n", "\n");
    return b::string_replace_all(text, "\\\"", "\"");
}
