// SPDX-License-Identifier: Apache-2.0
#include "foundation/NSURL.h"

#include <gtest/gtest.h>

#include "URLs.h"
#include "foundation/NSArray.h"
#include "foundation/NSData.h"
#include "foundation/NSKeyedArchiver.h"
#include "foundation/NSKeyedUnarchiver.h"
#include "foundation/NSNumber.h"

namespace brindle {

namespace {

    // ---- the grammar

    TEST(NSURL, KeepsItsText)
    {
        for (NSString* text :
            { "http://one.two/x?y#z"_ns, "HTTP://One.two"_ns, "mailto:a@b"_ns, "/a/b"_ns, "a"_ns,
                "?q"_ns, "#f"_ns, "file:///a%20b"_ns, "http://"_ns, "http://[::1]:80/"_ns,
                "x+y-z.1:a"_ns, "http://u:p@h:1/p;x=1?q"_ns, "//h/p"_ns, "a/b:c"_ns, "http:"_ns })
            EXPECT_EQ(absolute(url(text)), utf8(text));
    }
    TEST(NSURL, IllegalCharactersMakeNoURL)
    {
        for (const char* bad :
            { " ", "\"", "<", ">", "^", "`", "{", "|", "}", "\\", "ä", "\n", "\x7f", "\x01" }) {
            const std::string text = std::string("http://h/a") + bad + "b";
            EXPECT_EQ(url(stringFrom(text).get()), nullptr) << text;
        }
    }
    TEST(NSURL, AnEndOfTextInsideMakesNoURL)
    {
        EXPECT_EQ(url(stringFrom(std::string_view("http://h/a\0b", 12)).get()), nullptr);
    }
    TEST(NSURL, IllegalCharactersAreRefusedInEveryPiece)
    {
        for (NSString* text :
            { "ht^tp://h"_ns, "http://u^@h"_ns, "http://u:^@h"_ns, "http://h^"_ns, "http://h:8^"_ns,
                "http://h/^"_ns, "http://h?^"_ns, "http://h#^"_ns, "mailto:^"_ns })
            EXPECT_EQ(url(text), nullptr) << utf8(text);
    }
    TEST(NSURL, MalformedEscapesMakeNoURL)
    {
        for (NSString* text : { "http://h/%"_ns, "http://h/%2"_ns, "http://h/%zz"_ns,
                 "http://h%2/"_ns, "http://h?%"_ns, "http://h#%1g"_ns, "a:%"_ns })
            EXPECT_EQ(url(text), nullptr) << utf8(text);
    }
    TEST(NSURL, MisplacedBracketsMakeNoURL)
    {
        for (NSString* text :
            { "http://h/[a]"_ns, "http://[::1"_ns, "http://::1]"_ns, "http://a[::1]"_ns,
                "http://[::1]a"_ns, "http://[]"_ns, "http://h?[]"_ns, "http://[[::1]]"_ns })
            EXPECT_EQ(url(text), nullptr) << utf8(text);
    }
    TEST(NSURL, AColonWantsAGoodSchemeBeforeIt)
    {
        for (NSString* text : { ":a"_ns, "1a:b"_ns, "a_b:c"_ns, "%41:b"_ns })
            EXPECT_EQ(url(text), nullptr) << utf8(text);
    }
    TEST(NSURL, ASecondNumberSignMakesNoURL) { EXPECT_EQ(url("a#b#c"_ns), nullptr); }
    TEST(NSURL, APortHasDigitsOnly)
    {
        EXPECT_EQ(url("http://h:8a/"_ns), nullptr);
        EXPECT_NE(url("http://h:/"_ns), nullptr);
    }
    TEST(NSURL, TheEmptyTextIsNoURL) { EXPECT_EQ(url(""_ns), nullptr); }
    TEST(NSURL, NilRaises)
    {
        EXPECT_EQ(raisedBy([] { url(nullptr); }),
            "NSInvalidArgumentException: *** -[NSURL initWithString:relativeToURL:]: nil string "
            "parameter");
    }

    // ---- pieces

    TEST(NSURL, HasPieces)
    {
        const auto u = url("Http://us%40er:pa%3Ass@h.ost:8080/a%20b/c/?q%20=1#f%20"_ns);
        EXPECT_EQ(utf8(u->scheme()), "Http");
        EXPECT_EQ(utf8(u->user()), "us@er");
        EXPECT_EQ(utf8(u->password()), "pa:ss");
        EXPECT_EQ(utf8(u->host()), "h.ost");
        EXPECT_EQ(u->port()->integerValue(), 8080);
        EXPECT_EQ(utf8(u->path()), "/a b/c");
        EXPECT_EQ(utf8(u->query()), "q%20=1");
        EXPECT_EQ(utf8(u->fragment()), "f%20");
        EXPECT_EQ(
            utf8(u->resourceSpecifier()), "//us%40er:pa%3Ass@h.ost:8080/a%20b/c/?q%20=1#f%20");
    }
    TEST(NSURL, AbsentPiecesAreNil)
    {
        const auto u = url("a"_ns);
        EXPECT_EQ(u->scheme(), nullptr);
        EXPECT_EQ(u->user(), nullptr);
        EXPECT_EQ(u->password(), nullptr);
        EXPECT_EQ(u->host(), nullptr);
        EXPECT_EQ(u->port(), nullptr);
        EXPECT_EQ(u->query(), nullptr);
        EXPECT_EQ(u->fragment(), nullptr);
        EXPECT_EQ(utf8(u->resourceSpecifier()), "a");
    }
    TEST(NSURL, AnEmptyHostIsNil)
    {
        EXPECT_EQ(url("http://"_ns)->host(), nullptr);
        EXPECT_EQ(url("file:///a"_ns)->host(), nullptr);
    }
    TEST(NSURL, AnEmptyQueryIsThere) { EXPECT_EQ(utf8(url("http://h?"_ns)->query()), ""); }
    TEST(NSURL, TheHostIsBehindTheLastAtSign)
    {
        EXPECT_EQ(utf8(url("http://good.one@evil.two/"_ns)->host()), "evil.two");
        EXPECT_EQ(utf8(url("http://a@b@c/"_ns)->host()), "c");
    }
    TEST(NSURL, TheHostHasNoBracketsAndNoEscapes)
    {
        EXPECT_EQ(utf8(url("http://[::1]:80/"_ns)->host()), "::1");
        EXPECT_EQ(utf8(url("http://%C3%A4.x/"_ns)->host()), "ä.x");
    }
    TEST(NSURL, APieceThatIsNotUTF8IsNil)
    {
        EXPECT_EQ(url("http://h/%ff"_ns)->path(), nullptr);
        EXPECT_EQ(url("http://%ff/"_ns)->host(), nullptr);
    }
    TEST(NSURL, APathWithAnEndOfTextIsNil)
    {
        EXPECT_EQ(url("file:///a%00b"_ns)->path(), nullptr);
        EXPECT_EQ(url("file:///a%00b"_ns)->fileSystemRepresentation(), nullptr);
    }
    TEST(NSURL, APortAboveItsRangeIsNil)
    {
        EXPECT_EQ(url("http://h:65535"_ns)->port()->integerValue(), 65535);
        EXPECT_EQ(url("http://h:65536"_ns)->port(), nullptr);
        EXPECT_EQ(url("http://h:"_ns)->port(), nullptr);
    }
    TEST(NSURL, OpaqueURLsHaveNoPath)
    {
        const auto u = url("mailto:a@b?c=d"_ns);
        EXPECT_EQ(u->path(), nullptr);
        EXPECT_EQ(u->query(), nullptr);
        EXPECT_EQ(utf8(u->resourceSpecifier()), "a@b?c=d");
    }
    TEST(NSURL, TheRootKeepsItsSlash)
    {
        EXPECT_EQ(utf8(url("http://h/"_ns)->path()), "/");
        EXPECT_EQ(utf8(url("http://h"_ns)->path()), "");
    }
    TEST(NSURL, FileURLsAreKnownInAnyCase)
    {
        EXPECT_TRUE(url("FILE:///a"_ns)->isFileURL());
        EXPECT_FALSE(url("http://h"_ns)->isFileURL());
        EXPECT_FALSE(url("/a"_ns)->isFileURL());
    }

    // ---- relative

    TEST(NSURL, ResolvesAgainstABase)
    {
        // The examples of RFC 3986, 5.4.
        const std::pair<NSString*, const char*> cases[] = { { "g:h"_ns, "g:h" },
            { "g"_ns, "http://a/b/c/g" }, { "./g"_ns, "http://a/b/c/g" },
            { "g/"_ns, "http://a/b/c/g/" }, { "/g"_ns, "http://a/g" }, { "//g"_ns, "http://g" },
            { "?y"_ns, "http://a/b/c/d;p?y" }, { "g?y"_ns, "http://a/b/c/g?y" },
            { "#s"_ns, "http://a/b/c/d;p?q#s" }, { "g#s"_ns, "http://a/b/c/g#s" },
            { "g?y#s"_ns, "http://a/b/c/g?y#s" }, { ";x"_ns, "http://a/b/c/;x" },
            { "g;x"_ns, "http://a/b/c/g;x" }, { ""_ns, "http://a/b/c/d;p?q" },
            { "."_ns, "http://a/b/c/" }, { "./"_ns, "http://a/b/c/" }, { ".."_ns, "http://a/b/" },
            { "../"_ns, "http://a/b/" }, { "../g"_ns, "http://a/b/g" }, { "../.."_ns, "http://a/" },
            { "../../g"_ns, "http://a/g" }, { "../../../g"_ns, "http://a/g" },
            { "/./g"_ns, "http://a/g" }, { "/../g"_ns, "http://a/g" },
            { "g."_ns, "http://a/b/c/g." }, { "..g"_ns, "http://a/b/c/..g" },
            { "./g/."_ns, "http://a/b/c/g/" }, { "g/./h"_ns, "http://a/b/c/g/h" },
            { "g/../h"_ns, "http://a/b/c/h" }, { "g?y/../x"_ns, "http://a/b/c/g?y/../x" } };
        for (const auto& [text, expected] : cases)
            EXPECT_EQ(absolute(url(text, "http://a/b/c/d;p?q"_ns)), expected) << utf8(text);
    }
    TEST(NSURL, ResolvesAgainstAHostWithoutPath)
    {
        EXPECT_EQ(absolute(url("g"_ns, "http://a"_ns)), "http://a/g");
    }
    TEST(NSURL, AResolvedPathNeverBecomesAHost)
    {
        const auto u = url("/..//evil/x"_ns, "file:/a"_ns);
        EXPECT_EQ(u->host(), nullptr);
        EXPECT_EQ(utf8(u->path()), "//evil/x");
    }
    TEST(NSURL, KeepsTextAndBaseApart)
    {
        const auto u = url("g?q"_ns, "http://a/b/"_ns);
        EXPECT_EQ(utf8(u->relativeString()), "g?q");
        EXPECT_EQ(absolute(u->baseURL()), "http://a/b/");
        EXPECT_EQ(utf8(u->relativePath()), "g");
        EXPECT_EQ(utf8(u->path()), "/b/g");
        EXPECT_EQ(u->absoluteURL()->baseURL(), nullptr);
        EXPECT_EQ(textOf(u), "g?q -- http://a/b/");
    }
    TEST(NSURL, TextWithASchemeDropsTheBase)
    {
        EXPECT_EQ(url("x://y"_ns, "http://a"_ns)->baseURL(), nullptr);
    }
    TEST(NSURL, ABaseHasNoBaseOfItsOwn)
    {
        const auto inner = url("b/"_ns, "http://a/"_ns);
        const auto outer = NSURL::cls().URLWithString_relativeToURL("c"_ns, inner.get());
        EXPECT_EQ(absolute(outer), "http://a/b/c");
        EXPECT_EQ(outer->baseURL()->baseURL(), nullptr);
    }
    TEST(NSURL, NothingBehindAFragmentIsNoURL) { EXPECT_EQ(url(""_ns, "#a"_ns), nullptr); }
    TEST(NSURL, StandardizedHasNoDots)
    {
        EXPECT_EQ(absolute(url("http://h/a/./b/../c?q"_ns)->standardizedURL()), "http://h/a/c?q");
    }
    TEST(NSURL, StandardizedIsAbsolute)
    {
        EXPECT_EQ(absolute(url("../c"_ns, "http://h/a/b/"_ns)->standardizedURL()), "http://h/a/c");
    }
    TEST(NSURL, ARelativePathKeepsItsDots)
    {
        EXPECT_EQ(absolute(url("a/../.."_ns)->standardizedURL()), "a/../..");
    }

    // ---- a value

    TEST(NSURL, EqualityComparesTextAndBase)
    {
        EXPECT_TRUE(url("http://h/a"_ns)->isEqual(url("http://h/a"_ns).get()));
        EXPECT_EQ(url("http://h/a"_ns)->hash(), url("http://h/a"_ns)->hash());
        EXPECT_FALSE(url("http://h/a"_ns)->isEqual(url("http://H/a"_ns).get()));
        EXPECT_FALSE(url("http://h/a"_ns)->isEqual(url("a"_ns, "http://h/"_ns).get()));
        EXPECT_TRUE(url("a"_ns, "http://h/"_ns)->isEqual(url("a"_ns, "http://h/"_ns).get()));
        EXPECT_FALSE(url("a"_ns, "http://h/"_ns)->isEqual(url("a"_ns, "http://i/"_ns).get()));
        EXPECT_FALSE(url("a"_ns)->isEqual("a"_ns));
        EXPECT_FALSE(url("a"_ns)->isEqual(nullptr));
    }
    TEST(NSURL, ACopyIsTheSameObject)
    {
        const auto u = url("a:b"_ns);
        EXPECT_EQ(u->copy().get(), static_cast<NSObject*>(u.get()));
    }
    TEST(NSURL, ComesBackFromAnArchive)
    {
        for (const auto& u : { url("http://h/a?b"_ns), url("../c"_ns, "http://h/a/b/"_ns) }) {
            const auto data = NSKeyedArchiver::cls().archivedDataWithRootObject(u.get());
            const auto back = NSKeyedUnarchiver::cls().unarchiveObjectWithData(data.get());
            EXPECT_TRUE(back && back->isEqual(u.get())) << absolute(u);
        }
    }
    TEST(NSURL, WithoutTextAnswersNothing)
    {
        const Ref<NSURL> u = make<NSURL>();
        EXPECT_EQ(u->absoluteString(), nullptr);
        EXPECT_EQ(u->path(), nullptr);
        EXPECT_FALSE(u->hasDirectoryPath());
        EXPECT_EQ(u->URLByDeletingLastPathComponent(), u);
    }

}

}
