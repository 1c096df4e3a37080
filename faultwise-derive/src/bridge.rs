//! The token bridge: the compiler's token trees to the wire buffer of `wire.hpp` and back.
//!
//! Every call on a `proc_macro` value may be a round trip into the compiler, so each token is
//! read with as few calls as it takes (a group's three spans come from the group itself), and
//! tokens that C++ copies unchanged come back as the compiler's own tokens. Both directions walk
//! the trees with an explicit stack: inputs may nest groups thousands of levels deep.

use proc_macro::{
    token_stream, Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree,
};

const GROUP: u8 = 0;
const IDENT: u8 = 1;
const PUNCT: u8 = 2;
const LITERAL: u8 = 3;
const STRING: u8 = 4;
const INTEGER: u8 = 5;
const REF: u8 = 6;

const MALFORMED: &str = "internal error: malformed token buffer";

#[repr(C)]
struct FaultwiseOutput {
    data: *mut u8,
    len: usize,
    status: u32,
}

extern "C" {
    fn faultwise_derive_error(input: *const u8, len: usize) -> FaultwiseOutput;
    fn faultwise_free(data: *mut u8, len: usize);
}

/// The C++ output buffer, released when this goes out of scope (also while panicking).
struct Output(FaultwiseOutput);

impl Output {
    fn bytes(&self) -> &[u8] {
        if self.0.data.is_null() {
            &[]
        } else {
            // SAFETY: C++ hands over `len` initialised bytes at `data`, owned until faultwise_free.
            unsafe { std::slice::from_raw_parts(self.0.data, self.0.len) }
        }
    }
}

impl Drop for Output {
    fn drop(&mut self) {
        // SAFETY: the buffer came from faultwise_derive_error and is released exactly once.
        unsafe { faultwise_free(self.0.data, self.0.len) }
    }
}

pub fn derive_error(input: TokenStream) -> TokenStream {
    let flat = Flattened::new(input);
    // SAFETY: the pointer and length describe a live buffer that C++ only reads during the call.
    let output = Output(unsafe { faultwise_derive_error(flat.buf.as_ptr(), flat.buf.len()) });
    match output.0.status {
        0 => flat
            .rebuild(output.bytes())
            .unwrap_or_else(|| panic!("{MALFORMED}")),
        1 => {
            // No message at all means C++ could not even allocate one.
            let message = match output.bytes() {
                [] => "internal error: out of memory".to_string(),
                bytes => String::from_utf8_lossy(bytes).into_owned(),
            };
            drop(output);
            panic!("{message}")
        }
        _ => panic!("{MALFORMED}"),
    }
}

/// The input on the wire, with the compiler values that its indices stand for.
struct Flattened {
    buf: Vec<u8>,
    /// Index 0 is the call site; every input token adds one span, a group three.
    spans: Vec<Span>,
    /// The input leaves in order: the targets of `Ref` records.
    leaves: Vec<TokenTree>,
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
        let mut flat = Flattened {
            buf: Vec::new(),
            spans: vec![Span::call_site()],
            leaves: Vec::new(),
        };
        let mut stack = vec![Level {
            trees: input.into_iter(),
            count_at: None,
            count: 0,
        }];
        while let Some(level) = stack.last_mut() {
            let Some(tree) = level.trees.next() else {
                let done = stack.pop().expect("the stack is not empty");
                if let Some(at) = done.count_at {
                    flat.buf[at..at + 4].copy_from_slice(&done.count.to_le_bytes());
                }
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
        self.buf.extend_from_slice(&[GROUP, delimiter]);
        for span in [group.span(), group.span_open(), group.span_close()] {
            self.span(span);
        }
        let count_at = self.buf.len();
        self.put_u32(0);
        count_at
    }

    fn leaf(&mut self, tree: TokenTree) {
        match &tree {
            TokenTree::Ident(ident) => {
                let text = ident.to_string();
                let (raw, name) = match text.strip_prefix("r#") {
                    Some(name) => (1, name),
                    None => (0, text.as_str()),
                };
                self.buf.extend_from_slice(&[IDENT, raw]);
                self.span(ident.span());
                self.text(name);
            }
            TokenTree::Punct(punct) => {
                let joint = u8::from(punct.spacing() == Spacing::Joint);
                // Punctuation is always ASCII.
                self.buf
                    .extend_from_slice(&[PUNCT, punct.as_char() as u8, joint]);
                self.span(punct.span());
            }
            TokenTree::Literal(literal) => {
                self.buf.push(LITERAL);
                self.span(literal.span());
                self.text(&literal.to_string());
            }
            TokenTree::Group(_) => unreachable!("groups are walked, not stored"),
        }
        self.leaves.push(tree);
    }

    fn span(&mut self, span: Span) {
        let index = u32::try_from(self.spans.len()).expect("fewer than 2^32 spans");
        self.spans.push(span);
        self.put_u32(index);
    }

    fn text(&mut self, text: &str) {
        self.put_u32(u32::try_from(text.len()).expect("token text under 4 GiB"));
        self.buf.extend_from_slice(text.as_bytes());
    }

    fn put_u32(&mut self, value: u32) {
        self.buf.extend_from_slice(&value.to_le_bytes());
    }

    /// The token stream of an output buffer; nothing if the buffer is malformed.
    fn rebuild(&self, buf: &[u8]) -> Option<TokenStream> {
        let mut reader = Reader { buf };
        let mut top = Vec::new();
        let mut stack: Vec<Open> = Vec::new();
        loop {
            while stack.last().is_some_and(|open| open.remaining == 0) {
                let open = stack.pop().expect("the stack is not empty");
                let mut group = Group::new(open.delimiter, open.trees.into_iter().collect());
                group.set_span(open.span);
                push(&mut stack, &mut top, TokenTree::Group(group));
            }
            if reader.buf.is_empty() {
                break;
            }
            let tree = match reader.u8()? {
                GROUP => {
                    let delimiter = match reader.u8()? {
                        0 => Delimiter::Parenthesis,
                        1 => Delimiter::Brace,
                        2 => Delimiter::Bracket,
                        3 => Delimiter::None,
                        _ => return None,
                    };
                    // Only the whole span can be set on a new group; the compiler derives the
                    // delimiters' spans from it.
                    let span = self.span_at(reader.u32()?)?;
                    reader.u32()?;
                    reader.u32()?;
                    stack.push(Open {
                        delimiter,
                        span,
                        remaining: reader.u32()?,
                        trees: Vec::new(),
                    });
                    continue;
                }
                IDENT => {
                    let raw = reader.u8()?;
                    let span = self.span_at(reader.u32()?)?;
                    let name = reader.text()?;
                    match raw {
                        0 => Ident::new(name, span),
                        1 => Ident::new_raw(name, span),
                        _ => return None,
                    }
                    .into()
                }
                PUNCT => {
                    let ch = char::from(reader.u8()?);
                    let spacing = match reader.u8()? {
                        0 => Spacing::Alone,
                        1 => Spacing::Joint,
                        _ => return None,
                    };
                    let span = self.span_at(reader.u32()?)?;
                    let mut punct = Punct::new(ch, spacing);
                    punct.set_span(span);
                    punct.into()
                }
                tag @ (LITERAL | STRING | INTEGER) => {
                    let span = self.span_at(reader.u32()?)?;
                    let text = reader.text()?;
                    let mut literal = match tag {
                        STRING => Literal::string(text),
                        INTEGER => Literal::u128_unsuffixed(text.parse().ok()?),
                        _ => text.parse().ok()?,
                    };
                    literal.set_span(span);
                    literal.into()
                }
                REF => self.leaves.get(reader.u32()? as usize)?.clone(),
                _ => return None,
            };
            push(&mut stack, &mut top, tree);
        }
        if !stack.is_empty() {
            return None;
        }
        Some(top.into_iter().collect())
    }

    fn span_at(&self, index: u32) -> Option<Span> {
        self.spans.get(index as usize).copied()
    }
}

/// A group of the output still being read: the trees it has, and how many are still to come.
struct Open {
    delimiter: Delimiter,
    span: Span,
    remaining: u32,
    trees: Vec<TokenTree>,
}

fn push(stack: &mut [Open], top: &mut Vec<TokenTree>, tree: TokenTree) {
    match stack.last_mut() {
        Some(open) => {
            open.remaining -= 1;
            open.trees.push(tree);
        }
        None => top.push(tree),
    }
}

struct Reader<'a> {
    buf: &'a [u8],
}

impl<'a> Reader<'a> {
    fn take(&mut self, n: usize) -> Option<&'a [u8]> {
        if self.buf.len() < n {
            return None;
        }
        let (head, rest) = self.buf.split_at(n);
        self.buf = rest;
        Some(head)
    }

    fn u8(&mut self) -> Option<u8> {
        Some(self.take(1)?[0])
    }

    fn u32(&mut self) -> Option<u32> {
        Some(u32::from_le_bytes(self.take(4)?.try_into().ok()?))
    }

    fn text(&mut self) -> Option<&'a str> {
        let len = self.u32()? as usize;
        std::str::from_utf8(self.take(len)?).ok()
    }
}
