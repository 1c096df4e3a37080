//! The token bridge of the faultwise-derive plug-in: the compiler's token trees to the wire
//! buffer of its C++ core (`faultwise-derive/src/wire.hpp`) and back. Not a public API: only
//! faultwise-derive uses it, and its versions go together.
//!
//! It is a crate of its own so that cargo compiles it beside the plug-in's build script, which
//! compiles the C++ core: it calls the core through the entries that the plug-in hands it, so
//! only the plug-in's link needs the core's library. Nothing of it is generic, so the plug-in's
//! crate compiles none of it again.
//!
//! Every call on a `proc_macro` value may be a round trip into the compiler, so each token is
//! read with as few calls as it takes (a group's three spans come from the group itself), and
//! tokens that C++ copies unchanged come back as the compiler's own tokens. Both directions walk
//! the trees with an explicit stack: inputs may nest groups thousands of levels deep.
//!
//! Tokens that C++ creates on an input token's span take only its location: they resolve at the
//! call site, as the created tokens on the call-site span do. With the input token's hygiene a
//! `self` made on a field's span would not see the `self` parameter when the field comes from a
//! `macro_rules!` argument, and a `::core` path would start at the crate root of a 2015 crate.
//! A copy of an input token may come back at another input token's location: it keeps its own
//! resolution, as a field's name does where the user named the field elsewhere.

extern crate proc_macro;

use proc_macro::{
    token_stream, Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree,
};
use std::fmt::Write as _;

const GROUP: u8 = 0;
const IDENT: u8 = 1;
const PUNCT: u8 = 2;
const LITERAL: u8 = 3;
const STRING: u8 = 4;
const INTEGER: u8 = 5;
const REF: u8 = 6;
const TEXT: u8 = 7;
const REF_AT: u8 = 8;

/// A buffer that breaks the record format is a fault of C++: it ends the derive. Failing here,
/// not through `Option`s, keeps the unoptimised readers free of `?` plumbing.
#[cold]
fn malformed() -> ! {
    panic!("internal error: malformed token buffer")
}

/// What the core's entry returns (`FaultwiseOutput` of `lib.hpp`).
#[repr(C)]
pub struct FaultwiseOutput {
    data: *mut u8,
    len: usize,
    status: u32,
}

/// The entry's `options` bit for a compiler that lacks the error-request API
/// (`FAULTWISE_NO_PROVIDE` of `lib.hpp`).
const NO_PROVIDE: u32 = 1;

/// The C entries of the core, which the plug-in declares and hands over. Declared here, they
/// would be left undefined by a linker that reads archives in order (GNU ld): the plug-in's
/// link names the core's library before this crate, so only the plug-in's own references to
/// the entries pull the core in.
pub struct Core {
    derive_error: unsafe extern "C" fn(*const u8, usize, u32) -> FaultwiseOutput,
    free: unsafe extern "C" fn(*mut u8, usize),
}

impl Core {
    /// The core's entries, from the plug-in's declarations of them.
    ///
    /// # Safety
    ///
    /// The two are the core's `faultwise_derive_error` and `faultwise_free`.
    pub const unsafe fn new(
        derive_error: unsafe extern "C" fn(*const u8, usize, u32) -> FaultwiseOutput,
        free: unsafe extern "C" fn(*mut u8, usize),
    ) -> Self {
        Core { derive_error, free }
    }
}

/// The C++ output buffer, released when this goes out of scope (also while panicking).
struct Output<'a> {
    output: FaultwiseOutput,
    core: &'a Core,
}

impl Output<'_> {
    fn bytes(&self) -> &[u8] {
        if self.output.data.is_null() {
            &[]
        } else {
            // SAFETY: C++ hands over `len` initialised bytes at `data`, owned until it is freed.
            unsafe { std::slice::from_raw_parts(self.output.data, self.output.len) }
        }
    }
}

impl Drop for Output<'_> {
    fn drop(&mut self) {
        // SAFETY: the buffer came from the core's entry and is released exactly once.
        unsafe { (self.core.free)(self.output.data, self.output.len) }
    }
}

/// The derive's expansion of `input` by `core`. `provide`: the compiler accepts the
/// error-request API, as the plug-in's build script found, so the expansion may write `provide`.
pub fn derive_error(core: &Core, input: TokenStream, provide: bool) -> TokenStream {
    let flat = Flattened::new(input);
    let options = if provide { 0 } else { NO_PROVIDE };
    // SAFETY: `core` holds the core's entry (`Core::new`); the pointer and length describe a live
    // buffer that C++ only reads during the call.
    let output = unsafe { (core.derive_error)(flat.buf.as_ptr(), flat.buf.len(), options) };
    let output = Output { output, core };
    match output.output.status {
        0 => rebuild(&flat, output.bytes()),
        1 => {
            // No message at all means C++ could not even allocate one.
            let message = match output.bytes() {
                [] => "internal error: out of memory".to_string(),
                bytes => String::from_utf8_lossy(bytes).into_owned(),
            };
            drop(output);
            panic!("{message}")
        }
        _ => malformed(),
    }
}

/// The input on the wire, with the compiler values that its indices stand for.
struct Flattened {
    buf: Vec<u8>,
    /// Index 0 is the call site; every input token adds one span, a group three.
    spans: Vec<Span>,
    /// The input leaves in order: the targets of `Ref` records.
    leaves: Vec<TokenTree>,
    /// The text of the leaf being written, kept to spare an allocation per leaf.
    text: String,
}

/// One level of the walk over the input: its trees, and for a group the position of its child
/// count in the buffer, which is known only once its trees are done.
struct Level {
    trees: token_stream::IntoIter,
    count_at: Option<usize>,
    count: u32,
}

impl Flattened {
    fn new(input: TokenStream) -> Self {
        // Pushes, not `vec![]`: each of those is one more generic function to compile.
        let mut flat = Flattened {
            // Room for the input of most derives: growing from empty copies it several times.
            buf: Vec::with_capacity(4096),
            spans: Vec::new(),
            leaves: Vec::new(),
            text: String::new(),
        };
        flat.spans.push(Span::call_site());
        let mut stack = Vec::new();
        stack.push(Level {
            trees: input.into_iter(),
            count_at: None,
            count: 0,
        });
        while let Some(level) = stack.last_mut() {
            let Some(tree) = level.trees.next() else {
                if let Some(at) = level.count_at {
                    flat.buf[at..at + 4].copy_from_slice(&level.count.to_le_bytes());
                }
                stack.pop();
                continue;
            };
            level.count += 1;
            if let TokenTree::Group(group) = &tree {
                let count_at = flat.group(group);
                stack.push(Level {
                    trees: group.stream().into_iter(),
                    count_at: Some(count_at),
                    count: 0,
                });
            } else {
                flat.leaf(tree);
            }
        }
        flat
    }

    /// Writes a group record with a zero child count; returns where the count goes.
    fn group(&mut self, group: &Group) -> usize {
        let delimiter = match group.delimiter() {
            Delimiter::Parenthesis => 0,
            Delimiter::Brace => 1,
            Delimiter::Bracket => 2,
            Delimiter::None => 3,
        };
        let [s0, s1, s2, s3] = self.span(group.span());
        let [o0, o1, o2, o3] = self.span(group.span_open());
        let [c0, c1, c2, c3] = self.span(group.span_close());
        #[rustfmt::skip]
        self.buf.extend_from_slice(&[
            GROUP, delimiter, s0, s1, s2, s3, o0, o1, o2, o3, c0, c1, c2, c3, 0, 0, 0, 0,
        ]);
        self.buf.len() - 4
    }

    /// Each record goes into the buffer in one or two copies: in an unoptimised build, as the
    /// plug-in is in users' dev builds, every copy is several calls.
    fn leaf(&mut self, tree: TokenTree) {
        self.text.clear();
        match &tree {
            TokenTree::Ident(ident) => {
                let [s0, s1, s2, s3] = self.span(ident.span());
                let _ = write!(self.text, "{ident}");
                let (raw, name) = match self.text.strip_prefix("r#") {
                    Some(name) => (1, name),
                    None => (0, self.text.as_str()),
                };
                let [l0, l1, l2, l3] = word(name.len());
                self.buf
                    .extend_from_slice(&[IDENT, raw, s0, s1, s2, s3, l0, l1, l2, l3]);
                self.buf.extend_from_slice(name.as_bytes());
            }
            TokenTree::Punct(punct) => {
                let joint = u8::from(punct.spacing() == Spacing::Joint);
                let [s0, s1, s2, s3] = self.span(punct.span());
                // Punctuation is always ASCII.
                let ch = punct.as_char() as u8;
                self.buf
                    .extend_from_slice(&[PUNCT, ch, joint, s0, s1, s2, s3]);
            }
            TokenTree::Literal(literal) => {
                let [s0, s1, s2, s3] = self.span(literal.span());
                let _ = write!(self.text, "{literal}");
                let [l0, l1, l2, l3] = word(self.text.len());
                self.buf
                    .extend_from_slice(&[LITERAL, s0, s1, s2, s3, l0, l1, l2, l3]);
                self.buf.extend_from_slice(self.text.as_bytes());
            }
            TokenTree::Group(_) => unreachable!("groups are walked, not stored"),
        }
        self.leaves.push(tree);
    }

    /// Adds a span to the table; returns its index as it goes on the wire.
    fn span(&mut self, span: Span) -> [u8; 4] {
        let index = word(self.spans.len());
        self.spans.push(span);
        index
    }
}

/// The token stream of an output buffer, whose records name the spans and leaves of `flat`.
fn rebuild(flat: &Flattened, buf: &[u8]) -> TokenStream {
    let mut reader = Reader { buf, at: 0 };
    let mut created = CreatedSpans::new(&flat.spans);
    let mut top = Pieces::new();
    let mut stack: Vec<Open> = Vec::new();
    loop {
        while let Some(open) = stack.last() {
            if open.remaining != 0 {
                break;
            }
            let Some(open) = stack.pop() else { break };
            let mut group = Group::new(open.delimiter, open.pieces.into_stream());
            group.set_span(open.span);
            level(&mut stack, &mut top).tree(TokenTree::Group(group));
        }
        if reader.at_end() {
            break;
        }
        let at = reader.claim(1);
        match reader.byte(at) {
            GROUP => {
                let open = open_group(&mut reader, &mut created, &flat.spans);
                stack.push(open);
            }
            TEXT => {
                let at = reader.claim(4);
                let Ok(stream) = reader.text(at).parse() else {
                    malformed()
                };
                level(&mut stack, &mut top).stream(stream);
            }
            tag => {
                let tree = leaf_record(tag, &mut reader, &mut created, flat);
                level(&mut stack, &mut top).tree(tree);
            }
        }
    }
    if !stack.is_empty() {
        malformed();
    }
    top.into_stream()
}

/// The group that a Group record opens, its trees still to come.
fn open_group(reader: &mut Reader, created: &mut CreatedSpans, spans: &[Span]) -> Open {
    let at = reader.claim(17);
    let delimiter = match reader.byte(at) {
        0 => Delimiter::Parenthesis,
        1 => Delimiter::Brace,
        2 => Delimiter::Bracket,
        3 => Delimiter::None,
        _ => malformed(),
    };
    // Only the whole span can be set on a new group; the compiler derives the delimiters' spans
    // from it. A copy of an input group keeps its delimiters' own spans, which a group that C++
    // creates never has.
    let whole = reader.word(at + 1);
    let span = if reader.word(at + 5) == whole {
        created.span(whole)
    } else if (whole as usize) < spans.len() {
        spans[whole as usize]
    } else {
        malformed()
    };
    Open {
        delimiter,
        span,
        remaining: reader.word(at + 13),
        pieces: Pieces::new(),
    }
}

/// The leaf of a record whose tag has been read: a created token, or a copy of an input leaf,
/// which goes back as the compiler's own token.
fn leaf_record(
    tag: u8,
    reader: &mut Reader,
    created: &mut CreatedSpans,
    flat: &Flattened,
) -> TokenTree {
    match tag {
        IDENT => {
            let at = reader.claim(9);
            let index = reader.word(at + 1);
            let span = created.span(index);
            let name = reader.text(at + 5);
            match reader.byte(at) {
                0 if index != 0 && is_later_keyword(name) => Ident::new_raw(name, span),
                0 => Ident::new(name, span),
                1 => Ident::new_raw(name, span),
                _ => malformed(),
            }
            .into()
        }
        PUNCT => {
            let at = reader.claim(6);
            let spacing = match reader.byte(at + 1) {
                0 => Spacing::Alone,
                1 => Spacing::Joint,
                _ => malformed(),
            };
            let mut punct = Punct::new(char::from(reader.byte(at)), spacing);
            punct.set_span(created.span(reader.word(at + 2)));
            punct.into()
        }
        LITERAL | STRING | INTEGER => {
            let at = reader.claim(8);
            let span = created.span(reader.word(at));
            let text = reader.text(at + 4);
            let mut literal = match tag {
                STRING => Literal::string(text),
                INTEGER => Literal::u64_unsuffixed(decimal(text)),
                _ => match text.parse() {
                    Ok(literal) => literal,
                    Err(_) => malformed(),
                },
            };
            literal.set_span(span);
            literal.into()
        }
        REF => {
            let at = reader.claim(4);
            let leaf = reader.word(at) as usize;
            if leaf >= flat.leaves.len() {
                malformed();
            }
            flat.leaves[leaf].clone()
        }
        REF_AT => {
            // The leaf's own span keeps its resolution (a field's name from another
            // macro); the location is where the user wrote what stands for it.
            let at = reader.claim(8);
            let leaf = reader.word(at) as usize;
            let location = reader.word(at + 4) as usize;
            if leaf >= flat.leaves.len() || location >= flat.spans.len() {
                malformed();
            }
            let mut tree = flat.leaves[leaf].clone();
            tree.set_span(tree.span().located_at(flat.spans[location]));
            tree
        }
        _ => malformed(),
    }
}

/// A count or a length as a wire word. No input comes near 4 GiB; past it the derive stops.
fn word(n: usize) -> [u8; 4] {
    if n > u32::MAX as usize {
        panic!("internal error: input over 4 GiB");
    }
    (n as u32).to_le_bytes()
}

/// The value of an Integer record. C++ writes it from a `u64`, so a plain loop reads it: the
/// standard parser is a large generic function for this crate to compile. The literal is the
/// same as from any other integer type: its decimal digits, unsuffixed.
fn decimal(digits: &str) -> u64 {
    let digits = digits.as_bytes();
    if digits.is_empty() {
        malformed();
    }
    let mut value: u64 = 0;
    let mut i = 0;
    while i < digits.len() {
        let digit = digits[i].wrapping_sub(b'0');
        if digit > 9 || value > (u64::MAX - u64::from(digit)) / 10 {
            malformed();
        }
        value = value * 10 + u64::from(digit);
        i += 1;
    }
    value
}

/// The spans of created tokens by span index: the input span's location with the call site's
/// hygiene. Each costs a call into the compiler, so it is made once, when first asked for.
struct CreatedSpans<'a> {
    input: &'a [Span],
    /// Index by index, the span made so far or a placeholder: `made[i]` is set when `is_made[i]`
    /// is 1 (spans cannot be compared, and `Option`s would be another vector type to compile).
    made: Vec<Span>,
    is_made: Vec<u8>,
}

impl<'a> CreatedSpans<'a> {
    fn new(input: &'a [Span]) -> Self {
        CreatedSpans {
            input,
            made: input.to_vec(),
            is_made: vec![0; input.len()],
        }
    }

    /// Most created tokens are on the call site (index 0), which is taken as it is; the plug-in
    /// is built without optimisation, so that path is kept to plain comparisons.
    fn span(&mut self, index: u32) -> Span {
        let index = index as usize;
        if index == 0 {
            return self.input[0];
        }
        if index >= self.made.len() {
            malformed();
        }
        if self.is_made[index] == 0 {
            self.made[index] = self.input[0].located_at(self.input[index]);
            self.is_made[index] = 1;
        }
        self.made[index]
    }
}

/// Whether a later edition than 2015 reserves `name` as a keyword. Created tokens are read in
/// the call site's edition, yet an identifier that C++ creates on a span of the input is a name
/// taken from the user's text (a placeholder's argument name), which a 2015 crate may spell
/// `async`: it goes back raw, which every edition reads as that name. C++ writes no such keyword
/// itself on an input span.
fn is_later_keyword(name: &str) -> bool {
    matches!(name, "async" | "await" | "dyn" | "try" | "gen")
}

/// A group of the output still being read: what it has, and how many records are still to come.
struct Open {
    delimiter: Delimiter,
    span: Span,
    remaining: u32,
    pieces: Pieces,
}

/// The pieces of one level of the output: parsed text runs, and the trees since the last one.
/// Each piece costs a compiler call, so trees are collected into one stream per stretch between
/// texts, and the level's streams are joined once.
struct Pieces {
    streams: Vec<TokenStream>,
    trees: Vec<TokenTree>,
}

impl Pieces {
    fn new() -> Self {
        Pieces {
            streams: Vec::new(),
            trees: Vec::new(),
        }
    }

    fn tree(&mut self, tree: TokenTree) {
        self.trees.push(tree);
    }

    fn stream(&mut self, stream: TokenStream) {
        self.end_trees();
        self.streams.push(stream);
    }

    /// Collects the trees since the last text into one stream.
    fn end_trees(&mut self) {
        if !self.trees.is_empty() {
            let trees = std::mem::take(&mut self.trees);
            self.streams.push(trees.into_iter().collect());
        }
    }

    fn into_stream(mut self) -> TokenStream {
        if self.streams.is_empty() {
            return self.trees.into_iter().collect();
        }
        self.end_trees();
        // Joining one stream is no compiler call, but the unoptimised join still walks it.
        if self.streams.len() == 1 {
            if let Some(stream) = self.streams.pop() {
                return stream;
            }
        }
        self.streams.into_iter().collect()
    }
}

/// Where a finished record goes: the innermost open group, which counts it, or the top level.
fn level<'a>(stack: &'a mut [Open], top: &'a mut Pieces) -> &'a mut Pieces {
    match stack.last_mut() {
        Some(open) => {
            open.remaining -= 1;
            &mut open.pieces
        }
        None => top,
    }
}

/// Reads output records. The plug-in is built without optimisation, where slice helpers cost
/// several calls per byte, so each record claims its fixed part once and its fields are then
/// read by plain indexing.
struct Reader<'a> {
    buf: &'a [u8],
    at: usize,
}

impl<'a> Reader<'a> {
    fn at_end(&self) -> bool {
        self.at >= self.buf.len()
    }

    /// Takes the next `n` bytes; returns where they start.
    fn claim(&mut self, n: usize) -> usize {
        let start = self.at;
        if self.buf.len() - start < n {
            malformed();
        }
        self.at = start + n;
        start
    }

    fn byte(&self, at: usize) -> u8 {
        self.buf[at]
    }

    fn word(&self, at: usize) -> u32 {
        let b = self.buf;
        b[at] as u32 | (b[at + 1] as u32) << 8 | (b[at + 2] as u32) << 16 | (b[at + 3] as u32) << 24
    }

    /// The text whose length is the word at `at`: takes its bytes.
    fn text(&mut self, at: usize) -> &'a str {
        let len = self.word(at) as usize;
        let start = self.claim(len);
        match std::str::from_utf8(&self.buf[start..start + len]) {
            Ok(text) => text,
            Err(_) => malformed(),
        }
    }
}
